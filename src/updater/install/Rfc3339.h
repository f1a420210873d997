#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace parlora::updater {

// An RFC 3339 date-time, "2024-05-01T12:30:00Z" or with a "+02:00" style offset and an optional
// fraction of a second (kept to the millisecond). Qt's ISO reader also takes what RFC 3339 does
// not: no offset, no seconds, a space for the "T". The failure says what is wrong.
Result<QDateTime, QString> parseRfc3339(QStringView text);

} // namespace parlora::updater
