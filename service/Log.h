#pragma once

#include <string>
#include <string_view>

namespace parlora::service {

enum class LogLevel { debug, info, warning, error, off };

// One line per message on stderr, safe from any thread. Never pass tokens or passwords.
void setLogLevel(LogLevel level);
void log(LogLevel level, std::string_view message);
// The line as written, without its end: control characters from outside (a request path, say)
// become \xNN, so that no message can forge a line of its own.
std::string logLine(LogLevel level, std::string_view message);

inline void logInfo(std::string_view message)
{
    log(LogLevel::info, message);
}
inline void logWarning(std::string_view message)
{
    log(LogLevel::warning, message);
}
inline void logError(std::string_view message)
{
    log(LogLevel::error, message);
}

} // namespace parlora::service
