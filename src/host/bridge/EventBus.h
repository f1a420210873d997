#pragma once

#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace parlora::host {

using ListenerId = quint64;
using EventHandler = std::function<void(const QJsonValue &payload)>;

// Named events with a JSON payload, carried from the host and between the windows' pages. Events
// are delivered on the bus's thread after the emitting call has returned, in the order emitted,
// never re-entrantly inside it; a listener removed before delivery hears nothing more. Safe from
// any thread.
class EventBus : public QObject
{
    Q_OBJECT

public:
    // Listens, on behalf of the window `windowLabel`, to the event named `event`.
    ListenerId listen(const QString &windowLabel, const QString &event, EventHandler handler);
    void stopListening(ListenerId id);

    // Delivers the event to every window's listeners.
    void emitToAll(const QString &event, const QJsonValue &payload);
    // Delivers the event to the listeners of the window `windowLabel` only.
    void emitTo(const QString &windowLabel, const QString &event, const QJsonValue &payload);

private:
    struct Listener {
        QString windowLabel;
        QString event;
        EventHandler handler;
    };

    void post(std::optional<QString> windowLabel, const QString &event, const QJsonValue &payload);
    void deliver(const std::optional<QString> &windowLabel, const QString &event, const QJsonValue &payload);
    std::optional<EventHandler> handlerOf(ListenerId id) const;

    mutable QMutex m_mutex;
    std::map<ListenerId, Listener> m_listeners;
    ListenerId m_nextId = 1;
};

} // namespace parlora::host
