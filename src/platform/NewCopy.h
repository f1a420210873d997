#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

namespace parlora::platform {

// Starts the program in the bundle at `bundlePath` as a process of its own, with `arguments` (the
// running program's command line without its own path), and does not wait for it. The caller
// gives up its single-instance claim before, or the new copy hands over to it, and exits after.
Result<Done, QString> startNewCopy(const QString &bundlePath, const QStringList &arguments);

} // namespace parlora::platform
