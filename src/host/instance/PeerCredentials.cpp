/*
 * Asks the kernel which user is at the other end of a connected Unix socket, through SO_PEERCRED
 * where the headers define it and getpeereid elsewhere; a failed call gives nothing, not a made-up
 * uid.
 */
#include "src/host/instance/PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace parlora::host {

std::optional<uid_t> peerUid(qintptr socketDescriptor)
{
    const int descriptor = static_cast<int>(socketDescriptor);
#ifdef SO_PEERCRED
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(descriptor, &uid, &gid) != 0)
        return std::nullopt;
    return uid;
#endif
}

} // namespace parlora::host
