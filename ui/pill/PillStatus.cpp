#include "ui/pill/PillStatus.h"

namespace parlora {

using namespace std::chrono_literals;

namespace {

QString copiedText(PasteChord chord, bool mac)
{
    if (mac)
        return QStringLiteral("Copied \u2014 press Cmd+V");
    switch (chord) {
    case PasteChord::ctrlV:
        return QStringLiteral("Copied \u2014 press Ctrl+V");
    case PasteChord::ctrlShiftV:
        return QStringLiteral("Copied \u2014 press Ctrl+Shift+V");
    case PasteChord::shiftInsert:
        return QStringLiteral("Copied \u2014 press Shift+Insert");
    }
    Q_UNREACHABLE();
}

} // namespace

QString statusText(const PillStatus &status, bool mac)
{
    switch (status.kind) {
    case PillStatus::Kind::listening:
        return QStringLiteral("Listening ") + formatElapsed(status.elapsedSeconds)
            + QStringLiteral(" \u00b7 release or tap to finish");
    case PillStatus::Kind::working:
        return QStringLiteral("Working\u2026");
    case PillStatus::Kind::inserted:
        return QStringLiteral("Inserted \u2713");
    case PillStatus::Kind::copied:
        return copiedText(status.chord, mac);
    case PillStatus::Kind::no_speech:
        return QStringLiteral("No speech detected");
    case PillStatus::Kind::signed_out:
        return QStringLiteral("Sign in to Parlora first");
    case PillStatus::Kind::error:
        return status.message;
    }
    Q_UNREACHABLE();
}

std::optional<std::chrono::milliseconds> hideDelay(const PillStatus &status)
{
    switch (status.kind) {
    case PillStatus::Kind::listening:
    case PillStatus::Kind::working:
        return std::nullopt;
    case PillStatus::Kind::inserted:
        return 1000ms;
    case PillStatus::Kind::copied:
        return 3000ms;
    case PillStatus::Kind::no_speech:
    case PillStatus::Kind::signed_out:
    case PillStatus::Kind::error:
        return 4000ms;
    }
    Q_UNREACHABLE();
}

} // namespace parlora
