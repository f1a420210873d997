/*
 * Turns connections on the instance socket into launchedAgain signals, one launch at a time.
 * acceptConnections queues those of our own user, serveNext makes the oldest current, and
 * readMessage gathers its bytes until the peer disconnects, when finishMessage parses them. A
 * finished or dropped launch goes through closeCurrent, whose timer starts the next turn. release
 * gives up the socket and lock and leaves m_listener null, which is how resume knows it has to
 * claim them again.
 */
#include "src/host/instance/InstanceGuard.h"

#include "src/host/instance/InstanceSocketPath.h"
#include "src/host/instance/Logging.h"
#include "src/host/instance/PeerCredentials.h"

#include <QFile>
#include <QLocalSocket>

#include <optional>

#include <unistd.h>

namespace parlora::host {

// The path is read through m_listener because `listener` has already been moved from, which relies
// on m_listener being declared first. The copy survives release(), so resume() still knows where
// to listen.
InstanceGuard::InstanceGuard(std::unique_ptr<InstanceListener> listener)
    : m_listener(std::move(listener)), m_socketPath(QFile::decodeName(m_listener->path()))
{
    m_patience.setSingleShot(true);
    m_patience.setInterval(messagePatience);
    connect(&m_patience, &QTimer::timeout, this, [this] { dropCurrent("sent no complete launch message in time"); });

    m_serveLater.setSingleShot(true);
    connect(&m_serveLater, &QTimer::timeout, this, &InstanceGuard::serveNext);
}

std::unique_ptr<InstanceGuard> InstanceGuard::serve(std::unique_ptr<InstanceListener> listener)
{
    std::unique_ptr<InstanceGuard> guard(new InstanceGuard(std::move(listener)));
    if (!guard->listen())
        return nullptr;
    return guard;
}

bool InstanceGuard::listen()
{
    if (!m_server.listen(m_listener->takeSocket())) {
        qCWarning(lcInstance) << "cannot serve later launches:" << m_server.errorString();
        m_listener.reset();
        return false;
    }
    // release() cuts this connection, so listening again after it does not deliver the signal
    // twice.
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceGuard::acceptConnections);
    return true;
}

bool InstanceGuard::resume()
{
    if (m_listener)
        return true;
    std::optional<InstanceLock> lock = InstanceLock::open(instanceLockPath(m_socketPath));
    // The lock must be held before listening, because listening replaces the socket file, which
    // may by now belong to another running copy.
    if (!lock || !lock->tryTake()) {
        qCWarning(lcInstance) << "another launch became the running copy; this one runs unguarded";
        return false;
    }
    m_listener = InstanceListener::listen(m_socketPath, std::move(*lock));
    return m_listener && listen();
}

InstanceGuard::~InstanceGuard()
{
    release();
}

void InstanceGuard::release()
{
    m_patience.stop();
    m_serveLater.stop();
    // None of the sockets' last signals may reach us.
    m_server.disconnect(this);
    // Accepted sockets are children of the server, so this reaches the current one and the waiting
    // ones alike.
    for (QLocalSocket *socket : m_server.findChildren<QLocalSocket *>()) {
        socket->disconnect(this);
        socket->abort();
    }
    m_waiting.clear();
    m_current = nullptr;
    m_server.close();
    // Only once nothing accepts on the socket, so that its file goes before the lock.
    m_listener.reset();
}

void InstanceGuard::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        const auto uid = peerUid(socket->socketDescriptor());
        if (!uid || *uid != ::geteuid()) {
            qCWarning(lcInstance) << "ignoring a connection from another user" << (uid ? int(*uid) : -1);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Taken before the event loop reads anything, so a waiting connection buffers no more
        // than one message.
        socket->setReadBufferSize(maxMessageBytes + 1);
        m_waiting.push_back(socket);
    }
    serveNext();
}

void InstanceGuard::serveNext()
{
    if (m_current || m_waiting.empty())
        return;
    m_current = m_waiting.front();
    m_waiting.pop_front();
    m_received.clear();
    connect(m_current, &QLocalSocket::readyRead, this, &InstanceGuard::readMessage);
    connect(m_current, &QLocalSocket::disconnected, this, &InstanceGuard::finishMessage);
    // The time runs from here, not from when the launch connected, and arriving data does not
    // restart it.
    m_patience.start();

    // It may have sent everything, or even gone, while it waited.
    readMessage();
    // Signals were not connected while it waited, so an earlier disconnect shows only in the
    // state. The null check is needed because readMessage() may have dropped it.
    if (m_current && m_current->state() == QLocalSocket::UnconnectedState)
        finishMessage();
}

void InstanceGuard::readMessage()
{
    m_received += m_current->readAll();
    // Exactly 65536 bytes pass; the read buffer admits 65537, so the one extra byte reveals a
    // message that is too long.
    if (m_received.size() > maxMessageBytes)
        dropCurrent("sent a launch message over the size limit");
}

void InstanceGuard::finishMessage()
{
    // Picks up bytes that arrived with the disconnect; they may break the limit, and then
    // m_current is already null.
    readMessage();
    if (!m_current)
        return;
    const auto message = parseLaunchMessage(m_received);
    if (!message)
        qCWarning(lcInstance) << "ignoring a launch message that is not UTF-8";
    // Closed before the signal goes out, so a receiver that calls release() finds no current
    // launch.
    closeCurrent();
    if (message)
        emit launchedAgain(*message);
}

void InstanceGuard::dropCurrent(const char *reason)
{
    qCWarning(lcInstance) << "dropping a later launch that" << reason;
    closeCurrent();
}

void InstanceGuard::closeCurrent()
{
    m_patience.stop();
    // Must precede abort(), whose disconnected signal would otherwise run finishMessage() again.
    m_current->disconnect(this);
    m_current->abort();
    m_current->deleteLater();
    m_current = nullptr;
    m_received.clear();
    // Later, so that serving the next connection never nests inside this one's handling.
    m_serveLater.start();
}

} // namespace parlora::host
