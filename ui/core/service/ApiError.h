#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace parlora {

// The failure of a request to the dictation service.
struct ApiError {
    QString message;
    int status = 0; // 0 when no response came
    QString code;
    std::optional<QString> resetsAt;
    std::optional<QString> requestId;
};

// The system refused access to the microphone (named after the media-capture NotAllowedError).
struct NotAllowedError {
    QString message;
};

// Any other failure, described by its own message.
struct Failure {
    QString message;
};

// Every error that can reach the user; userMessage() turns it into one sentence.
using Error = std::variant<ApiError, NotAllowedError, Failure>;

} // namespace parlora
