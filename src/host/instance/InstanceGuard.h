#pragma once

#include "src/host/instance/LaunchMessage.h"

#include <QLocalServer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <memory>

class QLocalSocket;

namespace parlora::host {

// The running copy's side of the single-instance guard: listens on the instance socket for
// later launches, one connection at a time, on the thread it lives on. Destroying it releases
// the lock and deletes the socket file.
class InstanceGuard final : public QObject
{
    Q_OBJECT

public:
    // Most a later launch may send; its arguments are not used, so this is generous.
    static constexpr qint64 maxMessageBytes = qint64 { 64 } * 1024;
    // How long a launch may take to send its message before it is dropped.
    static constexpr std::chrono::milliseconds messagePatience = std::chrono::seconds(3);

    // Listens at `socketPath`, which nothing else may be using; nothing (warning logged) when
    // that fails.
    static std::unique_ptr<InstanceGuard> listen(const QString &socketPath);
    ~InstanceGuard() override;

signals:
    // A later launch handed over its command line and ended. Emitted on this object's thread.
    void launchedAgain(const parlora::host::LaunchMessage &message);

private:
    InstanceGuard();

    void acceptConnections();
    void serveNext();
    void readMessage();
    void finishMessage();
    void dropCurrent(const char *reason);
    void closeCurrent();

    QLocalServer m_server;
    std::deque<QLocalSocket *> m_waiting;
    QLocalSocket *m_current = nullptr;
    QByteArray m_received;
    QTimer m_patience;
    QTimer m_serveLater;
};

} // namespace parlora::host
