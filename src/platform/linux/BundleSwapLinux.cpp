/*
 * Exchanges two existing paths in one atomic step of the kernel, and returns 0 or the errno of the
 * failure.
 */
#include "src/platform/BundleSwap.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

namespace parlora::platform {

int exchangePaths(const QByteArray &from, const QByteArray &to)
{
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

} // namespace parlora::platform
