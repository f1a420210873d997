/*
 * Exchanges two existing paths in one atomic rename, returning zero or the errno value of the
 * failure.
 */
#include "src/updater/install/BundleSwap.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

namespace parlora::updater {

int exchangePaths(const QByteArray &from, const QByteArray &to)
{
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

} // namespace parlora::updater
