#pragma once

#include "ui/core/errors/ApiError.h"

#include <QString>

#include <variant>

namespace parlora {

// The system refused access to the microphone (named after the media-capture NotAllowedError).
struct NotAllowedError {
    QString message;
};

// The microphone could not be had for a reason other than a refusal.
struct MicrophoneUnavailable {
    enum class Reason {
        Missing, // no input device at all
        Unopenable, // the device is there but would not open: unplugged meanwhile, or held by another app
    };
    Reason reason;
};

// Any other failure, described by its own message.
struct Failure {
    QString message;
};

// Every error that can reach the user; userMessage() turns it into one sentence.
using Error = std::variant<ApiError, NotAllowedError, MicrophoneUnavailable, Failure>;

} // namespace parlora
