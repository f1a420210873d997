/*
 * Writes messages at or above a shared threshold to stderr, one line each. log compares the level
 * with the atomic threshold, has logLine build the text, and takes the mutex only for the write,
 * so formatting holds up no other thread.
 */
#include "service/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace parlora::service {
namespace {

std::atomic<LogLevel> threshold { LogLevel::Info };
std::mutex outputMutex;

const char *levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
    case LogLevel::Off:
        break;
    }
    return "error";
}

} // namespace

void setLogLevel(LogLevel level)
{
    threshold = level;
}

std::string logLine(LogLevel level, std::string_view message)
{
    std::string line = std::string("parlora-service ") + levelName(level) + ": ";
    line.reserve(line.size() + message.size());
    for (const char character : message) {
        const auto byte = static_cast<unsigned char>(character);
        // A newline (0x0a) comes out as the four characters \x0a, one hex digit per half byte.
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
        if (byte < 0x20 || byte == 0x7f) {
            static constexpr char hex[] = "0123456789abcdef";
            line += "\\x";
            line += hex[byte >> 4];
            line += hex[byte & 0xf];
        } else {
            line += character;
        }
    }
    return line;
}

void log(LogLevel level, std::string_view message)
{
    // Relies on the enumerators' order: Off comes last, so as a threshold it drops Error too.
    if (level < threshold.load())
        return;
    const std::string line = logLine(level, message);
    const std::lock_guard lock(outputMutex);
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace parlora::service
