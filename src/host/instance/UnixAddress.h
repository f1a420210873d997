#pragma once

#include <QByteArray>

#include <optional>

#include <sys/un.h>

namespace parlora::host {

// The address of the Unix-domain socket at `path` (native encoding); nothing, with errno
// ENAMETOOLONG, when the path does not fit in one.
std::optional<sockaddr_un> unixAddress(const QByteArray &path);

} // namespace parlora::host
