#pragma once

#include <QObject>

#include <functional>

namespace parlora {

// A switch whose value lives outside the window (at the service, in the desktop): a choice shows
// at once and is sent; when sending fails the switch goes back to what the outside holds. A value
// loaded after the user's first choice never overwrites it, and the answer to a choice that a later
// one has overtaken changes nothing on screen.
class OptimisticSwitch : public QObject
{
    Q_OBJECT

public:
    // Sends the choice; `done` says whether the outside took it.
    using Send = std::function<void(bool on, std::function<void(bool ok)> done)>;

    OptimisticSwitch(bool initial, Send send, QObject *parent = nullptr);

    bool value() const { return m_value; }
    // What the outside holds, read when the window opened.
    void loaded(bool value);
    void choose(bool on);

signals:
    void valueChanged();

private:
    void show(bool value);

    Send m_send;
    bool m_value;
    // What the outside holds as far as its answers tell.
    bool m_held;
    bool m_chosen = false;
    quint64 m_latest = 0;
    int m_sending = 0;
    bool m_latestFailed = false;
};

} // namespace parlora
