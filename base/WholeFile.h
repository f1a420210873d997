#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace parlora {

struct Written {
};

// Replaces the file at `path` with `contents`, whole or not at all, created with `permissions`
// before its first byte is written. The error is the system's description.
Result<Written, QString> writeWholeFile(
    const QString &path, const QByteArray &contents, QFileDevice::Permissions permissions);

} // namespace parlora
