#include "ui/main/record/UsageMeter.h"

#include <algorithm>

namespace parlora {

double usageRatio(const UsageRecord &usage)
{
    return usage.wordLimit > 0 ? double(usage.wordsUsed) / double(usage.wordLimit) : 1.0;
}

UsageLevel usageLevel(double ratio)
{
    if (ratio >= 1)
        return UsageLevel::full;
    return ratio > 0.8 ? UsageLevel::warning : UsageLevel::normal;
}

QString groupDigits(qint64 number)
{
    QString digits = QString::number(number);
    const qsizetype first = digits.startsWith(u'-') ? 1 : 0;
    for (qsizetype at = digits.size() - 3; at > first; at -= 3)
        digits.insert(at, u',');
    return digits;
}

void UsageMeter::setUsage(const UsageRecord &usage)
{
    m_usage = usage;
    emit changed();
}

UsageLevel UsageMeter::level() const
{
    return usageLevel(m_usage ? usageRatio(*m_usage) : 0);
}

QString UsageMeter::levelName() const
{
    switch (level()) {
    case UsageLevel::normal:
        return QStringLiteral("normal");
    case UsageLevel::warning:
        return QStringLiteral("warning");
    case UsageLevel::full:
        break;
    }
    return QStringLiteral("full");
}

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
