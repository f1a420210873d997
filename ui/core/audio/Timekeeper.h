#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace parlora {

// A repeating timer; it stops when destroyed.
class Ticker
{
public:
    virtual ~Ticker() = default;
};

// Monotonic time and repeating timers, replaceable so that tests can pass minutes in no time.
class Timekeeper
{
public:
    virtual ~Timekeeper() = default;

    // Time since an arbitrary origin on a clock that never jumps (never the wall clock).
    virtual std::chrono::milliseconds now() const = 0;

    // Calls `tick` every `interval` on the calling thread until the ticker is destroyed. `tick`
    // may destroy the ticker.
    virtual std::unique_ptr<Ticker> every(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
};

// The steady clock and Qt timers of the calling thread.
std::shared_ptr<Timekeeper> systemTimekeeper();

} // namespace parlora
