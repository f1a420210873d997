#include "src/host/instance/InstanceListener.h"

#include "src/host/instance/Logging.h"
#include "src/host/instance/UnixAddress.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parlora::host {
namespace {

// Whether the path is free for our socket: nothing there, or a socket of our own user's.
bool mayReplace(const QByteArray &path)
{
    struct stat info {
    };
    if (::lstat(path.constData(), &info) == 0)
        return S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
    return errno == ENOENT;
}

// Binds and listens inside a fresh directory only we can enter, then moves the socket into
// place: nobody else can connect before its mode is narrowed, and the move replaces a stale
// socket in one step.
UniqueFd listenPrivatelyAt(const QByteArray &path)
{
    QByteArray directory = path + ".XXXXXX";
    if (!::mkdtemp(directory.data()))
        return {};
    const QByteArray boundPath = directory + "/s";
    const auto address = unixAddress(boundPath);
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const bool listening = address && socket.valid()
        && ::bind(socket.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == 0
        && ::chmod(boundPath.constData(), 0700) == 0 && ::listen(socket.get(), SOMAXCONN) == 0
        && ::rename(boundPath.constData(), path.constData()) == 0;
    const int failure = errno;
    if (!listening)
        ::unlink(boundPath.constData());
    ::rmdir(directory.constData());
    errno = failure;
    return listening ? std::move(socket) : UniqueFd();
}

} // namespace

InstanceListener::InstanceListener(QByteArray path, InstanceLock lock, UniqueFd socket)
    : m_path(std::move(path)), m_lock(std::move(lock)), m_socket(std::move(socket))
{ }

std::unique_ptr<InstanceListener> InstanceListener::listen(const QString &socketPath, InstanceLock lock)
{
    const QByteArray path = QFile::encodeName(socketPath);
    if (!mayReplace(path)) {
        qCWarning(lcInstance) << socketPath << "is not our socket";
        return nullptr;
    }
    UniqueFd socket = listenPrivatelyAt(path);
    if (!socket.valid()) {
        qCWarning(lcInstance) << "cannot listen at" << socketPath << std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<InstanceListener>(new InstanceListener(path, std::move(lock), std::move(socket)));
}

InstanceListener::~InstanceListener()
{
    // While the lock is still held, so that the socket deleted is ours, never a successor's.
    ::unlink(m_path.constData());
}

} // namespace parlora::host
