/*
 * Keeps a hand-moved clock and a list of repeating timers for code that takes its time from a
 * Timekeeper. The ticker that every() returns owns its timer, while the clock refers to it weakly,
 * so dropping the ticker ends its ticks. advance() jumps from one due time to the next, so a tick
 * that reads now() sees the moment it was due.
 */
#pragma once

#include "ui/core/audio/Timekeeper.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace parlora::test {

// Time that moves only when a test says so; advance() fires every tick that falls due, in order.
class FakeTimekeeper final : public Timekeeper
{
public:
    std::chrono::milliseconds now() const override { return m_now; }

    std::unique_ptr<Ticker> every(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        auto timer = std::make_shared<Timer>(Timer { interval, m_now + interval, std::move(tick) });
        m_timers.push_back(timer);
        return std::make_unique<Handle>(timer);
    }

    void advance(std::chrono::milliseconds by)
    {
        const auto until = m_now + by;
        for (;;) {
            std::erase_if(m_timers, [](const std::weak_ptr<Timer> &timer) { return timer.expired(); });
            std::shared_ptr<Timer> next;
            for (const auto &weak : m_timers) {
                auto timer = weak.lock();
                // The strict comparison lets the timer created first win when two are due
                // together.
                if (timer && timer->due <= until && (!next || timer->due < next->due))
                    next = timer;
            }
            if (!next)
                break;
            m_now = next->due;
            // Moved on before the tick runs. A new 100 ms timer advanced by 250 ms ticks at 100
            // and 200, and is then due at 300.
            next->due += next->interval;
            // The tick may destroy its own ticker; `next` keeps the function alive meanwhile.
            next->tick();
        }
        m_now = until;
    }

    int runningTimers() const
    {
        return int(std::count_if(m_timers.begin(), m_timers.end(), [](const auto &timer) { return !timer.expired(); }));
    }

private:
    struct Timer {
        std::chrono::milliseconds interval;
        std::chrono::milliseconds due;
        std::function<void()> tick;
    };

    class Handle final : public Ticker
    {
    public:
        explicit Handle(std::shared_ptr<Timer> timer) : m_timer(std::move(timer)) { }

    private:
        std::shared_ptr<Timer> m_timer;
    };

    std::chrono::milliseconds m_now { 1'000'000 };
    std::vector<std::weak_ptr<Timer>> m_timers;
};

} // namespace parlora::test
