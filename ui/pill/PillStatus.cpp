#include "ui/pill/PillStatus.h"

namespace parlora {

using namespace std::chrono_literals;

QString formatElapsed(qint64 seconds)
{
    return QString::number(seconds / 60) + u':' + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString statusText(const PillStatus &status, bool mac)
{
    switch (status.kind) {
    case PillStatus::Kind::Listening:
        return QStringLiteral("Listening ") + formatElapsed(status.elapsedSeconds)
            + QStringLiteral(" \u00b7 release or tap to finish");
    case PillStatus::Kind::Working:
        return QStringLiteral("Working\u2026");
    case PillStatus::Kind::Inserted:
        return QStringLiteral("Inserted \u2713");
    case PillStatus::Kind::Copied:
        return mac ? QStringLiteral("Copied \u2014 press Cmd+V") : QStringLiteral("Copied \u2014 press Ctrl+V");
    case PillStatus::Kind::NoSpeech:
        return QStringLiteral("No speech detected");
    case PillStatus::Kind::SignedOut:
        return QStringLiteral("Sign in to Parlora first");
    case PillStatus::Kind::Error:
        return status.message;
    }
    Q_UNREACHABLE();
}

std::optional<std::chrono::milliseconds> hideDelay(const PillStatus &status)
{
    switch (status.kind) {
    case PillStatus::Kind::Listening:
    case PillStatus::Kind::Working:
        return std::nullopt;
    case PillStatus::Kind::Inserted:
        return 1000ms;
    case PillStatus::Kind::Copied:
        return 3000ms;
    case PillStatus::Kind::NoSpeech:
    case PillStatus::Kind::SignedOut:
    case PillStatus::Kind::Error:
        return 4000ms;
    }
    Q_UNREACHABLE();
}

} // namespace parlora
