/*
 * Builds the texts a history row shows from the fields of its entry. failureMark() decides both
 * the row's badge and whether historyMetaLine() gives a word count. Optional values that are
 * absent shorten the result instead of causing an error.
 */
#include "ui/main/history/HistoryTexts.h"

#include "ui/core/locale/ElapsedTime.h"
#include "ui/core/locale/LanguageNames.h"
#include "ui/core/locale/LocalDateTime.h"

#include <QDateTime>
#include <QHash>

#include <cmath>

namespace parlora {
namespace {

const QString separator = QStringLiteral(" · ");

QString createdAt(const QString &text)
{
    // A text that doesn't parse as an ISO date is shown as received.
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    return moment.isValid() ? formatLocalDateTime(moment) : text;
}

} // namespace

std::optional<FailureMark> failureMark(const QString &status)
{
    // Built on the first call and then reused. A status not listed here counts as no failure, so a
    // new failure status needs an entry.
    static const QHash<QString, FailureMark> marks {
        { "stt_failed", { "Failed", "Couldn't transcribe this recording" } },
        { "cleanup_failed", { "Failed", "Couldn't transcribe this recording" } },
        { "no_speech", { "No speech", "No speech detected" } },
    };
    const auto found = marks.find(status);
    if (found == marks.end())
        return std::nullopt;
    return *found;
}

QString historyMetaLine(const HistoryEntry &entry)
{
    QString line = createdAt(entry.createdAt);
    if (!failureMark(entry.status))
        line += separator + QString::number(entry.wordCount) + QStringLiteral(" words");
    const QString language = entry.language.value_or(QString());
    if (!language.isEmpty())
        line += separator + englishLanguageName(language);
    // A translated entry of 12 words gives "date · 12 words · language (translated)", or "date ·
    // 12 words · translated" when the language is missing or empty.
    if (entry.translated)
        line += language.isEmpty() ? separator + QStringLiteral("translated") : QStringLiteral(" (translated)");
    return line;
}

QString recordingLength(std::optional<double> seconds)
{
    if (!seconds)
        return {};
    // Rounding comes before the split into minutes, so 59.6 becomes 60 and shows as "1:00". A
    // length of 0 is known and still formatted.
    return formatElapsed(std::llround(*seconds));
}

} // namespace parlora
