#include "src/host/instance/SingleInstance.h"

#include "src/host/instance/LaunchMessage.h"
#include "src/host/instance/Logging.h"
#include "src/host/instance/PeerCredentials.h"

#include <QFile>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace parlora::host {
namespace {

constexpr int patienceMs = 2000;

InstanceClaim unguarded()
{
    return { InstanceClaim::Outcome::unguarded, nullptr };
}

QByteArray workingDirectory()
{
    std::error_code failure;
    const std::filesystem::path current = std::filesystem::current_path(failure);
    return failure ? QByteArray() : QByteArray::fromStdString(current.native());
}

// Sends our command line to the copy that answered, once it is known to be our own user's.
InstanceClaim handOver(QLocalSocket &socket, const QByteArrayList &arguments)
{
    const auto uid = peerUid(socket.socketDescriptor());
    if (!uid || *uid != ::geteuid()) {
        qCWarning(lcInstance) << "the instance socket is served by another user" << (uid ? int(*uid) : -1)
                              << "; running without single-instance guard";
        socket.abort();
        return unguarded();
    }
    socket.write(encodeLaunchMessage(workingDirectory(), arguments));
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(patienceMs)) { }
    if (socket.bytesToWrite() > 0) {
        qCWarning(lcInstance) << "cannot hand this launch over:" << socket.errorString()
                              << "; running without single-instance guard";
        socket.abort();
        return unguarded();
    }
    socket.disconnectFromServer();
    return { InstanceClaim::Outcome::handedOver, nullptr };
}

// Nothing answers at the path: becomes the running copy, replacing only a socket file that a
// crashed copy of our own user left behind.
InstanceClaim takeOver(const QString &socketPath)
{
    const QByteArray nativePath = QFile::encodeName(socketPath);
    struct stat info {
    };
    if (::lstat(nativePath.constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
            qCWarning(lcInstance) << socketPath << "is not our socket; running without single-instance guard";
            return unguarded();
        }
        ::unlink(nativePath.constData());
    } else if (errno != ENOENT) {
        qCWarning(lcInstance) << "cannot inspect" << socketPath << std::strerror(errno)
                              << "; running without single-instance guard";
        return unguarded();
    }

    auto guard = InstanceGuard::listen(socketPath);
    if (!guard)
        return unguarded();
    return { InstanceClaim::Outcome::guarded, std::move(guard) };
}

} // namespace

InstanceClaim claimSingleInstance(const QString &socketPath, const QByteArrayList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(patienceMs))
        return handOver(socket, arguments);

    switch (socket.error()) {
    case QLocalSocket::ServerNotFoundError:
    case QLocalSocket::ConnectionRefusedError:
        return takeOver(socketPath);
    default:
        qCWarning(lcInstance) << "cannot reach" << socketPath << socket.errorString()
                              << "; running without single-instance guard";
        return unguarded();
    }
}

} // namespace parlora::host
