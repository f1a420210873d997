#include "ui/core/locale/LocalDateTime.h"

#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <memory>

namespace parlora {

QString formatLocalDateTime(const QDateTime &moment)
{
    // No QLocale format carries the four-digit year together with seconds in the locale's own
    // order; ICU's pattern generator picks the locale's best form for that set of fields.
    const icu::Locale locale(QLocale::system().name().toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return QLocale::system().toString(moment.toLocalTime(), QLocale::ShortFormat);
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"yMdjms"), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return QLocale::system().toString(moment.toLocalTime(), QLocale::ShortFormat);

    // Local time as Qt sees it, written by ICU as if it were UTC, so both agree on the zone.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
    const QDateTime local = moment.toLocalTime();
    const auto wallClock = static_cast<UDate>(local.toMSecsSinceEpoch() + qint64(local.offsetFromUtc()) * 1000);
    icu::UnicodeString formatted;
    format.format(wallClock, formatted);
    return QString(reinterpret_cast<const QChar *>(formatted.getBuffer()), formatted.length());
}

} // namespace parlora
