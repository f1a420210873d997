/*
 * Keeps failure counts per address in memory, under one mutex. failed() counts and stamps a
 * failure, wait() turns count and stamp into the time still to wait, and succeeded() drops the
 * entry.
 */
#include "service/SignInThrottle.h"

#include <algorithm>

namespace parlora::service {
namespace {

constexpr std::size_t pruneAbove = 10'000;

std::chrono::seconds delayAfter(int failures)
{
    // wait() passes at least freeFailures, so the shift is never negative; 20 bounds it above. 5
    // failures give 2 s, 6 give 4 s, 14 give 1024 s, cut to 900 s.
    const int doublings = std::min(failures - SignInThrottle::freeFailures, 20);
    const std::chrono::seconds delay { SignInThrottle::firstWait.count() << doublings };
    return std::min(delay, SignInThrottle::longestWait);
}

} // namespace

std::optional<std::chrono::seconds> SignInThrottle::wait(const std::string &email, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_failures.find(email);
    if (found == m_failures.end() || found->second.count < freeFailures)
        return std::nullopt;
    const TimePoint until = found->second.last + delayAfter(found->second.count);
    if (now >= until)
        return std::nullopt;
    return std::chrono::ceil<std::chrono::seconds>(until - now);
}

void SignInThrottle::failed(const std::string &email, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    if (m_failures.size() > pruneAbove)
        forgetStale(now);
    Failures &failures = m_failures[email];
    ++failures.count;
    failures.last = now;
}

void SignInThrottle::succeeded(const std::string &email)
{
    const std::lock_guard lock(m_mutex);
    m_failures.erase(email);
}

void SignInThrottle::forgetStale(TimePoint now)
{
    // No delay exceeds longestWait, so an entry dropped here was no longer holding anyone back.
    std::erase_if(m_failures, [now](const auto &entry) { return now - entry.second.last > longestWait; });
}

} // namespace parlora::service
