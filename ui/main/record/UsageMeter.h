#pragma once

#include "ui/core/service/Records.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace parlora {

// words_used / word_limit; 1 when there is no limit above 0.
double usageRatio(const UsageRecord &usage);
// Groups of three digits split by commas whatever the user's locale: 2500 -> "2,500".
QString groupDigits(qint64 number);

// The weekly word usage above the talk button, shown once there is a usage.
class UsageMeter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the record screen")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(Level level READ level NOTIFY changed)
    // The share of the bar that the fill covers, 0 to 1.
    Q_PROPERTY(double fill READ fill NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)

public:
    enum class Level { Normal, Warning, Full };
    Q_ENUM(Level)

    // Full from 1, warning above 0.8.
    static Level levelOf(double ratio);

    using QObject::QObject;

    void setUsage(const UsageRecord &usage);

    bool shown() const { return m_usage.has_value(); }
    Level level() const;
    double fill() const;
    QString text() const;
    static QString accessibleName() { return QStringLiteral("Weekly word usage"); }

signals:
    void changed();

private:
    std::optional<UsageRecord> m_usage;
};

} // namespace parlora
