#pragma once

#include "service/Calendar.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace parlora::service {

// Slows down password guessing for one e-mail address: after a few failed sign-ins every further
// attempt waits, twice as long after each failure up to a cap, and a success forgets the
// failures. A delay only, never a lock that somebody else could put on an account.
class SignInThrottle
{
public:
    static constexpr int freeFailures = 5;
    static constexpr std::chrono::seconds firstWait { 2 };
    static constexpr std::chrono::seconds longestWait { 15 * 60 };

    // How long a sign-in for `email` must still wait, or none.
    std::optional<std::chrono::seconds> wait(const std::string &email, TimePoint now);
    void failed(const std::string &email, TimePoint now);
    void succeeded(const std::string &email);

private:
    struct Failures {
        int count = 0;
        TimePoint last;
    };

    // Forgets addresses whose last failure is long past, so that made-up addresses cannot fill
    // the memory.
    void forgetStale(TimePoint now);

    std::mutex m_mutex;
    std::unordered_map<std::string, Failures> m_failures;
};

} // namespace parlora::service
