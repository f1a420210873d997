#pragma once

#include "base/Result.h"

#include <QString>

namespace parlora::platform {

// The bundle an update replaces, from the running executable's path: on Linux the executable's
// folder when it holds the marker file that the package script writes (a copy installed by the
// package manager or `cmake --install` has none and is never replaced); on macOS the bundle two
// levels above `Contents/MacOS`. Fails with the installer's text when there is no such bundle.
Result<QString, QString> bundlePathOf(const QString &executablePath, const QString &marker);

} // namespace parlora::platform
