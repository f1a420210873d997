#pragma once

#include "src/host/instance/InstanceListener.h"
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
// later launches, one connection at a time, on the thread it lives on. Destroying it deletes the
// socket file and releases the lock.
class InstanceGuard final : public QObject
{
    Q_OBJECT

public:
    // Most a later launch may send; its arguments are not used, so this is generous.
    static constexpr qint64 maxMessageBytes = qint64 { 64 } * 1024;
    // How long a launch may take to send its message before it is dropped.
    static constexpr std::chrono::milliseconds messagePatience = std::chrono::seconds(3);

    // Serves the claim of a launch that became the running copy, starting with the launches
    // that connected while it started; nothing (warning logged, claim released) when that
    // fails. Needs a QCoreApplication.
    static std::unique_ptr<InstanceGuard> serve(std::unique_ptr<InstanceListener> listener);
    ~InstanceGuard() override;

    // Gives up the claim while this copy still runs, as before starting its successor: stops
    // listening, drops the launches not yet served, deletes the socket file and releases the
    // lock, so that the next launch becomes the running copy.
    void release();
    // Claims again what release() gave up, as when the successor could not be started: true once
    // this copy serves later launches again, false (logged) when another launch has become the
    // running copy meanwhile or listening fails.
    bool resume();

signals:
    // A later launch handed over its command line and ended. Emitted on this object's thread.
    void launchedAgain(const parlora::host::LaunchMessage &message);

private:
    explicit InstanceGuard(std::unique_ptr<InstanceListener> listener);
    bool listen();

    void acceptConnections();
    void serveNext();
    void readMessage();
    void finishMessage();
    void dropCurrent(const char *reason);
    void closeCurrent();

    // Before the server, so that the socket file goes only once nothing accepts on it.
    std::unique_ptr<InstanceListener> m_listener;
    QString m_socketPath;
    QLocalServer m_server;
    std::deque<QLocalSocket *> m_waiting;
    QLocalSocket *m_current = nullptr;
    QByteArray m_received;
    QTimer m_patience;
    QTimer m_serveLater;
};

} // namespace parlora::host
