#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace parlora {

// The formats a clip may be recorded in, most preferred first.
const QStringList &preferredMimeTypes();

// The first preferred format that `isSupported` accepts, or the empty text when it accepts none
// (the encoder then records in its own default format).
QString pickMimeType(const std::function<bool(const QString &)> &isSupported);

} // namespace parlora
