#pragma once

#include <QObject>

#include <memory>

namespace parlora {

// Tells when the sound system's inputs may have changed: one added, removed or renamed. Qt 6.4's
// QMediaDevices::audioInputsChanged stays silent under PulseAudio, hence a backend per sound
// system. Lives on the thread that made it.
class InputChanges : public QObject
{
    Q_OBJECT

public:
    explicit InputChanges(QObject *parent = nullptr);
    ~InputChanges() override;

signals:
    void changed();

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

} // namespace parlora
