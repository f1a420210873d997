#pragma once

#include <QDateTime>
#include <QString>

namespace parlora {

// `moment` in local time, in the user's locale's default date-and-time form with seconds
// (en_US: "12/21/2026, 3:04:05 PM").
QString formatLocalDateTime(const QDateTime &moment);

} // namespace parlora
