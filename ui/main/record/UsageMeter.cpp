/*
 * Turns the stored word usage into the meter's level, bar fill and text, with every getter reading
 * the one optional record that setUsage() replaces.
 */
#include "ui/main/record/UsageMeter.h"

#include <algorithm>

namespace parlora {

double usageRatio(const UsageRecord &usage)
{
    return usage.wordLimit > 0 ? double(usage.wordsUsed) / double(usage.wordLimit) : 1.0;
}

// Walks left from the end and stops before the sign: "-1234" takes one comma at index 2 and gives
// "-1,234", while "-123" stays whole.
QString groupDigits(qint64 number)
{
    QString digits = QString::number(number);
    const qsizetype first = digits.startsWith(u'-') ? 1 : 0;
    for (qsizetype at = digits.size() - 3; at > first; at -= 3)
        digits.insert(at, u',');
    return digits;
}

UsageMeter::Level UsageMeter::levelOf(double ratio)
{
    if (ratio >= 1)
        return Level::Full;
    return ratio > 0.8 ? Level::Warning : Level::Normal;
}

void UsageMeter::setUsage(const UsageRecord &usage)
{
    m_usage = usage;
    emit changed();
}

UsageMeter::Level UsageMeter::level() const
{
    return levelOf(m_usage ? usageRatio(*m_usage) : 0);
}

// Clamped, so 3000 of 2500 words (ratio 1.2) fills the bar just once.
double UsageMeter::fill() const
{
    return m_usage ? std::clamp(usageRatio(*m_usage), 0.0, 1.0) : 0;
}

QString UsageMeter::text() const
{
    if (!m_usage)
        return {};
    return groupDigits(m_usage->wordsUsed) + QStringLiteral(" / ") + groupDigits(m_usage->wordLimit)
        + QStringLiteral(" words this week");
}

} // namespace parlora
