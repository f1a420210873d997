#include "ui/main/history/HistoryTexts.h"

#include "ui/core/locale/LocalDateTime.h"

#include <QDateTime>
#include <QHash>

#include <unicode/locid.h>

#include <cmath>

namespace parlora {
namespace {

const QString separator = QStringLiteral(" · ");

// CLDR's English name of a language code, or the code itself when CLDR has none.
QString englishLanguageName(const QString &code)
{
    icu::UnicodeString name;
    icu::Locale(code.toUtf8().constData()).getDisplayLanguage(icu::Locale::getEnglish(), name);
    const QString english(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
    return english.isEmpty() || english.compare(code, Qt::CaseInsensitive) == 0 ? code : english;
}

QString createdAt(const QString &text)
{
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    return moment.isValid() ? formatLocalDateTime(moment) : text;
}

} // namespace

std::optional<FailureMark> failureMark(const QString &status)
{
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
    if (entry.translated)
        line += language.isEmpty() ? separator + QStringLiteral("translated") : QStringLiteral(" (translated)");
    return line;
}

QString recordingLength(std::optional<double> seconds)
{
    if (!seconds)
        return {};
    const auto whole = std::llround(*seconds);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace parlora
