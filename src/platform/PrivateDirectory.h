#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace parlora::platform {

// Runs `work` on a thread of its own whose working directory is `directory`, blocking until it
// ends; the rest of the process keeps its own working directory. For work that may name only
// relative paths below `directory`.
Result<Done, QString> runInDirectory(const QByteArray &directory, const std::function<Result<Done, QString>()> &work);

} // namespace parlora::platform
