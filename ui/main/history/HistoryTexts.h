#pragma once

#include "ui/core/service/Records.h"

#include <QString>

#include <optional>

namespace parlora {

// How a failed dictation is marked in the list.
struct FailureMark {
    QString badge;
    QString text;
};

// The mark of an entry whose status is a failure; none for any other status.
std::optional<FailureMark> failureMark(const QString &status);

// Date and time in the system's form, then word count (normal entries only), language and
// translation, joined by " · ".
QString historyMetaLine(const HistoryEntry &entry);

// "m:ss" of the rounded seconds (89.6 → "1:30"); empty when the length is unknown.
QString recordingLength(std::optional<double> seconds);

} // namespace parlora
