#include "service/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace parlora::service {
namespace {

std::atomic<LogLevel> threshold { LogLevel::info };
std::mutex outputMutex;

const char *levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return "debug";
    case LogLevel::info:
        return "info";
    case LogLevel::warning:
        return "warning";
    case LogLevel::error:
    case LogLevel::off:
        break;
    }
    return "error";
}

} // namespace

void setLogLevel(LogLevel level)
{
    threshold = level;
}

void log(LogLevel level, std::string_view message)
{
    if (level < threshold.load())
        return;
    const std::lock_guard lock(outputMutex);
    std::fprintf(
        stderr, "parlora-service %s: %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

} // namespace parlora::service
