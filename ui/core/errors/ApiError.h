#pragma once

#include <QString>

#include <optional>

namespace parlora {

// The failure of a request to the dictation service.
struct ApiError {
    QString message;
    int status = 0; // 0 when no response came
    QString code;
    std::optional<QString> resetsAt;
    std::optional<QString> requestId;
};

} // namespace parlora
