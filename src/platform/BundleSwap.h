#pragma once

#include <QByteArray>

namespace parlora::platform {

// Exchanges the two paths in one rename, so that each name always holds a complete folder:
// 0, or the errno of the failure.
int exchangePaths(const QByteArray &from, const QByteArray &to);

} // namespace parlora::platform
