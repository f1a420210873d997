/*
 * Builds the list of pill wordings as pairs of a name and a text. Most entries come from calling
 * statusText or userMessage with chosen inputs, and a few are literals. A closing loop then adds
 * the plain wording of a list of error codes through sentence().
 */
#include "tests/support/PillTexts.h"

#include "ui/core/errors/UserMessage.h"
#include "ui/pill/PillStatus.h"

#include <QDateTime>

namespace parlora::test {
namespace {

// As the service makes them: 12 random bytes in hex.
const QString requestId = QStringLiteral("9f2c4e81a07b3d56e1f04c2b");

// Sets only the code and a fixed status of 400. The other fields stay empty, so the message is
// made without a reset date or request id.
QString sentence(const char *code)
{
    return userMessage(ApiError { {}, 400, QString::fromLatin1(code), {}, {} });
}

} // namespace

std::vector<PillText> pillTexts()
{
    using Kind = PillStatus::Kind;
    // The flag given to statusText is true for copied-mac alone, which repeats the copied status
    // in its other form. The quota-resets time is built as local time and then converted, so the
    // string passed depends on the machine's zone: 15:04:05 at UTC+2 is passed as 13:04:05.000Z.
    std::vector<PillText> texts {
        { "listening-start", statusText(PillStatus::listening(1), false) },
        { "listening-limit", statusText(PillStatus::listening(295), false) },
        { "listening-default-microphone", statusText(PillStatus::listening(1, true), false) },
        { "working", statusText(PillStatus::of(Kind::Working), false) },
        { "inserted", statusText(PillStatus::of(Kind::Inserted), false) },
        { "copied", statusText(PillStatus::of(Kind::Copied), false) },
        { "copied-mac", statusText(PillStatus::of(Kind::Copied), true) },
        { "copied-terminal", statusText(PillStatus::copied(PasteChord::CtrlShiftV), false) },
        { "copied-xterm", statusText(PillStatus::copied(PasteChord::ShiftInsert), false) },
        { "no-speech", statusText(PillStatus::of(Kind::NoSpeech), false) },
        { "signed-out", statusText(PillStatus::of(Kind::SignedOut), false) },
        { "quota-resets",
            userMessage(ApiError { {}, 429, "quota_exceeded",
                QDateTime(QDate(2026, 12, 21), QTime(15, 4, 5)).toUTC().toString(Qt::ISODateWithMs), {} }) },
        { "internal-error-ref", userMessage(ApiError { {}, 500, "internal_error", {}, requestId }) },
        { "stt-failed-ref", userMessage(ApiError { {}, 503, "stt_failed", {}, requestId }) },
        { "microphone-denied", userMessage(NotAllowedError { "The system refused access to the microphone." }) },
        { "unknown-failure", userMessage(Failure {}) },
        { "no-microphone", userMessage(MicrophoneUnavailable { MicrophoneUnavailable::Reason::Missing }) },
        { "microphone-unopenable", userMessage(MicrophoneUnavailable { MicrophoneUnavailable::Reason::Unopenable }) },
        // Made inside the microphone and paste-key backends, where no call can reach them here.
        { "microphone-format", "The microphone cannot record 48 kHz mono audio." },
        { "microphone-start", "The microphone could not be started." },
        { "paste-no-xtest",
            "Allow Parlora to type into other apps: it needs an X11 desktop session with the XTEST extension." },
        { "paste-wayland", "Typing into other apps on Wayland needs wtype or a running ydotool daemon." },
    };
    // Some of these codes also appear above with a reset date or request id. Their names still
    // differ, as in internal-error and internal-error-ref, which matters when names become file
    // names.
    for (const char *code :
        { "network_error", "unauthorized", "invalid_credentials", "email_taken", "quota_exceeded", "audio_too_large",
            "unsupported_media", "invalid_audio", "stt_failed", "internal_error", "unsupported_language",
            "translation_unavailable", "audio_expired", "storage_failed", "delete_failed", "not_found" })
        texts.push_back({ QString::fromLatin1(code).replace(u'_', u'-'), sentence(code) });
    return texts;
}

} // namespace parlora::test
