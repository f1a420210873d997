/*
 * Turns a path into a Unix socket address, refusing one that is empty, too long or holds a NUL.
 */
#include "src/host/instance/UnixAddress.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>

namespace parlora::host {

std::optional<sockaddr_un> unixAddress(const QByteArray &path)
{
    sockaddr_un address {};
    // A length equal to sun_path is refused too, which keeps a byte for the closing NUL.
    if (path.isEmpty() || path.contains('\0') || std::size_t(path.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());
    return address;
}

} // namespace parlora::host
