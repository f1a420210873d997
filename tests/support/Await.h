#pragma once

#include "base/Async.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace parlora::test {

// Runs the event loop until `start`'s callback delivers its result. A result that never comes
// fails the test after `patience` instead of hanging the suite.
template <typename T, typename E, typename Start>
Result<T, E> await(Start start, std::chrono::milliseconds patience = std::chrono::seconds(20))
{
    std::optional<Result<T, E>> outcome;
    QEventLoop loop;
    QObject owner;
    start(whenAlive(&owner, [&](Result<T, E> result) {
        outcome.emplace(std::move(result));
        loop.quit();
    }));
    QTimer::singleShot(patience, &loop, &QEventLoop::quit);
    if (!outcome)
        loop.exec();
    if (!outcome) {
        ADD_FAILURE() << "no result within " << patience.count() << " ms";
        std::abort();
    }
    return std::move(*outcome);
}

// Runs the event loop until `condition` holds; false when it still fails after `patience`.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds patience = std::chrono::seconds(20))
{
    QDeadlineTimer deadline(patience);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Lets the event loop run for a while, for behaviour that only shows over time (timers, repeats).
inline void runFor(std::chrono::milliseconds span)
{
    QDeadlineTimer until(span);
    while (!until.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace parlora::test
