/*
 * Delivers one launch message to the running copy over a blocking Unix socket: connect, check who
 * serves it, then send. The message carries no length; InstanceGuard takes the closing of the
 * connection as its end.
 */
#include "src/host/instance/LaunchHandOver.h"

#include "src/host/instance/Logging.h"
#include "src/host/instance/PeerCredentials.h"
#include "src/host/instance/UniqueFd.h"
#include "src/host/instance/UnixAddress.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace parlora::host {
namespace {

// One send may take only part of the bytes, so the loop goes on with the rest; an interrupted call
// is repeated with nothing removed.
bool sendAll(int socket, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        // No SIGPIPE when the running copy hangs up early: that is an error to report.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno != EINTR)
            return false;
        if (sent > 0)
            bytes = bytes.sliced(sent);
    }
    return true;
}

} // namespace

// The patience is split into seconds and microseconds: 2500 ms gives 2 s and 500000 µs. Zero would
// mean no time limit at all.
HandOver handOverLaunch(const QString &socketPath, const QByteArray &message, std::chrono::milliseconds patience)
{
    const auto address = unixAddress(QFile::encodeName(socketPath));
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Bounds both a connection to a full backlog and a send to a peer that reads nothing.
    const timeval timeout { .tv_sec = patience.count() / 1000, .tv_usec = (patience.count() % 1000) * 1000 };
    if (!address || !socket.valid()
        || ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) {
        qCWarning(lcInstance) << "cannot reach" << socketPath << std::strerror(errno);
        return HandOver::Failed;
    }
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0) {
        // A backlog still full when the time runs out gives EAGAIN, so it counts as Failed and not
        // as nobody listening.
        if (errno == ENOENT || errno == ECONNREFUSED)
            return HandOver::NobodyListening;
        qCWarning(lcInstance) << "cannot reach" << socketPath << std::strerror(errno);
        return HandOver::Failed;
    }
    // Checked before sending, so that the command line does not reach another user's process.
    const auto uid = peerUid(socket.get());
    if (!uid || *uid != ::geteuid()) {
        qCWarning(lcInstance) << "the instance socket is served by another user" << (uid ? int(*uid) : -1);
        return HandOver::Failed;
    }
    if (!sendAll(socket.get(), message)) {
        qCWarning(lcInstance) << "cannot hand this launch over:" << std::strerror(errno);
        return HandOver::Failed;
    }
    // The kernel has accepted all the bytes; the running copy may not have read them yet.
    return HandOver::Done;
}

} // namespace parlora::host
