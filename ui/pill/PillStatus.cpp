/*
 * Maps a status to the text the pill shows and to the time it stays before hiding. The two
 * switches over the kind are separate and have no default, so a new kind needs a case in both.
 */
#include "ui/pill/PillStatus.h"

#include "ui/core/audio/Microphones.h"

namespace parlora {

using namespace std::chrono_literals;

namespace {

QString copiedText(PasteChord chord, bool mac)
{
    // On the Mac the chord is ignored, as the text names Cmd+V for all of them.
    if (mac)
        return QStringLiteral("Copied \u2014 press Cmd+V");
    switch (chord) {
    case PasteChord::CtrlV:
        return QStringLiteral("Copied \u2014 press Ctrl+V");
    case PasteChord::CtrlShiftV:
        return QStringLiteral("Copied \u2014 press Ctrl+Shift+V");
    case PasteChord::ShiftInsert:
        return QStringLiteral("Copied \u2014 press Shift+Insert");
    }
    // Reaching this point is undefined behaviour, so a new PasteChord value needs its own case
    // above.
    Q_UNREACHABLE();
}

} // namespace

QString statusText(const PillStatus &status, bool mac)
{
    switch (status.kind) {
    case PillStatus::Kind::Listening:
        // The note about the default microphone takes the place of the hint on how to finish; the
        // two are never shown together.
        return QStringLiteral("Listening ") + formatElapsed(status.elapsedSeconds) + QStringLiteral(" \u00b7 ")
            + (status.defaultMicrophone ? defaultMicrophoneNote() : QStringLiteral("release or tap to finish"));
    case PillStatus::Kind::Working:
        return QStringLiteral("Working\u2026");
    case PillStatus::Kind::Inserted:
        return QStringLiteral("Inserted \u2713");
    case PillStatus::Kind::Copied:
        return copiedText(status.chord, mac);
    case PillStatus::Kind::NoSpeech:
        return QStringLiteral("No speech detected");
    case PillStatus::Kind::SignedOut:
        return QStringLiteral("Sign in to Parlora first");
    case PillStatus::Kind::Failed:
        return status.message;
    }
    Q_UNREACHABLE();
}

std::optional<std::chrono::milliseconds> hideDelay(const PillStatus &status)
{
    switch (status.kind) {
    case PillStatus::Kind::Listening:
    case PillStatus::Kind::Working:
        // With no delay, PillDisplay::settle cancels the pending hide and starts no new one.
        return std::nullopt;
    case PillStatus::Kind::Inserted:
        return 1000ms;
    case PillStatus::Kind::Copied:
        return 3000ms;
    case PillStatus::Kind::NoSpeech:
    case PillStatus::Kind::SignedOut:
    case PillStatus::Kind::Failed:
        return 4000ms;
    }
    Q_UNREACHABLE();
}

} // namespace parlora
