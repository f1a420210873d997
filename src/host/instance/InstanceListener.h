#pragma once

#include "src/host/instance/InstanceLock.h"
#include "src/host/instance/UniqueFd.h"

#include <QString>

#include <memory>

namespace parlora::host {

// What the running copy holds: the instance lock and a socket listening at the instance path.
// Later launches can hand over as soon as it exists; their connections wait until someone
// accepts them. Letting it go deletes the socket file, then releases the lock.
class InstanceListener
{
public:
    // Listens at `socketPath` for the holder of `lock`, replacing only a socket file that a
    // crashed copy of our own user left; nothing (warning logged) when the path holds anything
    // else or listening fails.
    static std::unique_ptr<InstanceListener> listen(const QString &socketPath, InstanceLock lock);
    ~InstanceListener();
    InstanceListener(const InstanceListener &) = delete;
    InstanceListener &operator=(const InstanceListener &) = delete;

    // The listening socket, handed to whoever accepts on it from now on.
    int takeSocket() { return m_socket.release(); }
    // Where it listens.
    const QByteArray &path() const { return m_path; }

private:
    InstanceListener(QByteArray path, InstanceLock lock, UniqueFd socket);

    QByteArray m_path;
    InstanceLock m_lock;
    UniqueFd m_socket;
};

} // namespace parlora::host
