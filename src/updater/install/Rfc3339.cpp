/*
 * Parses an RFC 3339 date-time by hand in two stages. A Reader first walks the text and settles
 * its shape, from the date through the time and fraction to the offset and the end of the text.
 * Only then are the numbers checked against the calendar and the clock by QDate and QTime, so a
 * text with the wrong shape is reported as malformed before a date that does not exist. The result
 * keeps the offset it was given and is not converted to UTC.
 */
#include "src/updater/install/Rfc3339.h"

#include <optional>

namespace parlora::updater {
namespace {

// Walks the text left to right; each read takes exactly what the grammar allows there.
class Reader
{
public:
    explicit Reader(QStringView text) : m_text(text) { }

    // Takes exactly `count` digits or moves nothing. The longest read here is four digits, so the
    // int can't overflow.
    std::optional<int> digits(int count)
    {
        if (m_at + count > m_text.size())
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = m_text[m_at + i];
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        m_at += count;
        return value;
    }

    // Takes one character if it is among the choices, without telling which one it was.
    bool take(QStringView choices)
    {
        if (m_at >= m_text.size() || !choices.contains(m_text[m_at]))
            return false;
        ++m_at;
        return true;
    }

    QChar peek() const { return m_at < m_text.size() ? m_text[m_at] : QChar(); }
    bool atEnd() const { return m_at == m_text.size(); }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

// The fraction after the point, to the millisecond; further digits are read and dropped.
std::optional<int> milliseconds(Reader &reader)
{
    int value = 0;
    int count = 0;
    // A failed read leaves the position on the first character that is not a digit, where the
    // caller goes on with the offset.
    while (const auto digit = reader.digits(1)) {
        if (count < 3)
            value = value * 10 + *digit;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    // Short fractions are filled up: "5" becomes 500 and "05" becomes 50. Longer ones are cut, not
    // rounded, so "1239" gives 123.
    for (; count < 3; ++count)
        value *= 10;
    return value;
}

} // namespace

Result<QDateTime, QString> parseRfc3339(QStringView text)
{
    const auto malformed = [] {
        return err(QStringLiteral("not an RFC 3339 date-time (YYYY-MM-DDTHH:MM:SS with a Z or ±HH:MM offset)"));
    };
    Reader reader(text);
    const auto year = reader.digits(4);
    const bool dateDashes = reader.take(u"-");
    const auto month = reader.digits(2);
    const bool monthDash = reader.take(u"-");
    const auto day = reader.digits(2);
    // The reads above go on after a failure, which does no harm: one failed part is enough to
    // refuse the text here.
    if (!year || !dateDashes || !month || !monthDash || !day || !reader.take(u"Tt"))
        return malformed();
    const auto hour = reader.digits(2);
    const bool hourColon = reader.take(u":");
    const auto minute = reader.digits(2);
    const bool minuteColon = reader.take(u":");
    auto second = reader.digits(2);
    if (!hour || !hourColon || !minute || !minuteColon || !second)
        return malformed();
    int millisecond = 0;
    if (reader.take(u".")) {
        const auto fraction = milliseconds(reader);
        if (!fraction)
            return malformed();
        millisecond = *fraction;
    }
    int offsetSeconds = 0;
    if (!reader.take(u"Zz")) {
        // The sign has to be looked at before take() moves past it.
        const QChar sign = reader.peek();
        if (!reader.take(u"+-"))
            return malformed();
        const auto offsetHour = reader.digits(2);
        const bool offsetColon = reader.take(u":");
        const auto offsetMinute = reader.digits(2);
        if (!offsetHour || !offsetColon || !offsetMinute)
            return malformed();
        if (*offsetHour > 23 || *offsetMinute > 59)
            return err(QStringLiteral("the offset is out of range"));
        // "+02:00" gives 7200 and "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
        offsetSeconds = (sign == u'-' ? -1 : 1) * (*offsetHour * 3600 + *offsetMinute * 60);
    }
    // Anything left over, even a space, makes the text malformed.
    if (!reader.atEnd())
        return malformed();

    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return err(QStringLiteral("the date does not exist"));
    // A leap second has no place in QTime: it becomes the last moment of the second before.
    if (*second == 60) {
        // 23:59:60 becomes 23:59:59.999, whatever fraction was given. This happens for any hour
        // and minute; a second of 61 is left for QTime to refuse.
        second = 59;
        millisecond = 999;
    }
    const QTime time(*hour, *minute, *second, millisecond);
    if (!time.isValid())
        return err(QStringLiteral("the time of day is out of range"));
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds);
}

} // namespace parlora::updater
