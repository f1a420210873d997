#pragma once

#include <QtGlobal>

#include <optional>

#include <sys/types.h>

namespace parlora::host {

// The user id of the process at the other end of a connected Unix-domain socket.
std::optional<uid_t> peerUid(qintptr socketDescriptor);

} // namespace parlora::host
