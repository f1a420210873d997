#pragma once

#include <string>
#include <string_view>

namespace parlora::service {

enum class LogLevel { Debug, Info, Warning, Error, Off };

// One line per message on stderr, safe from any thread. Never pass tokens or passwords.
void setLogLevel(LogLevel level);
void log(LogLevel level, std::string_view message);
// The line as written, without its end: control characters from outside (a request path, say)
// become \xNN, so that no message can forge a line of its own.
std::string logLine(LogLevel level, std::string_view message);

inline void logInfo(std::string_view message)
{
    log(LogLevel::Info, message);
}
inline void logWarning(std::string_view message)
{
    log(LogLevel::Warning, message);
}
inline void logError(std::string_view message)
{
    log(LogLevel::Error, message);
}

} // namespace parlora::service
