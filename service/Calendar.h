#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace parlora::service {

using TimePoint = std::chrono::system_clock::time_point;

// "2025-01-06T09:30:00Z"
std::string rfc3339(TimePoint moment);

// Monday 00:00 UTC of the week holding `moment`; weekly quotas count from there.
TimePoint weekStart(TimePoint moment);

// When the quota of the week holding `moment` starts afresh: the next Monday 00:00 UTC.
TimePoint quotaResetsAt(TimePoint moment);

std::int64_t unixSeconds(TimePoint moment);
TimePoint fromUnixSeconds(std::int64_t seconds);

} // namespace parlora::service
