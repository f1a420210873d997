#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace parlora::updater {

// Decoders that refuse what Qt's lenient ones would quietly skip or replace: texts from the
// feed and the configured key must be exactly what was published.

// Base64 with the standard alphabet and its padding; any other character is an error.
Result<QByteArray, QString> decodeBase64Strict(QByteArrayView text);

// UTF-8 without invalid or truncated sequences.
Result<QString, QString> decodeUtf8Strict(QByteArrayView bytes);

} // namespace parlora::updater
