#pragma once

#include "base/PasteChord.h"
#include "ui/core/locale/ElapsedTime.h"

#include <QString>

#include <chrono>
#include <optional>

namespace parlora {

// What the pill shows.
struct PillStatus {
    enum class Kind { Listening, Working, Inserted, Copied, NoSpeech, SignedOut, Failed };

    Kind kind = Kind::Working;
    qint64 elapsedSeconds = 0; // Listening only
    QString message; // Failed only
    PasteChord chord = PasteChord::CtrlV; // Copied only: the keys that paste it by hand
    bool defaultMicrophone = false; // Listening only: the chosen microphone is missing

    static PillStatus listening(qint64 seconds, bool defaultMicrophone = false)
    {
        return { Kind::Listening, seconds, {}, PasteChord::CtrlV, defaultMicrophone };
    }
    static PillStatus error(QString text) { return { Kind::Failed, 0, std::move(text) }; }
    static PillStatus copied(PasteChord chord) { return { Kind::Copied, 0, {}, chord }; }
    static PillStatus of(Kind kind) { return { kind, 0, {} }; }

    bool operator==(const PillStatus &) const = default;
};

QString statusText(const PillStatus &status, bool mac);

// How long a status stays before the pill hides; none while listening or working.
std::optional<std::chrono::milliseconds> hideDelay(const PillStatus &status);

} // namespace parlora
