/*
 * Destroys an AsyncRuntime while its single worker is blocked on a call into this thread. The
 * destructor must let that call through, or both sides would wait for each other, and must discard
 * the task still queued.
 */
#include "src/app/AsyncRuntime.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace parlora;
using namespace parlora::app;

TEST(AsyncRuntime, EndsWithoutDeadlockWhileWorkWaitsForThisThreadAndDropsWorkNotStarted)
{
    auto runtime = std::make_unique<AsyncRuntime>();
    // With one thread, the second task can't start while the first is blocked.
    runtime->tasks().setMaxThreadCount(1);
    std::atomic<bool> handedOver = false;
    std::atomic<bool> started = false;
    std::atomic<bool> queuedRan = false;
    runtime->tasks().start([&] {
        started = true;
        // The kind of hand-off a paste makes for the clipboard.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { handedOver = true; }, Qt::BlockingQueuedConnection);
    });
    runtime->tasks().start([&] { queuedRan = true; });
    // Without this wait, the first task could be dropped as not started too.
    while (!started)
        QThread::yieldCurrentThread();

    runtime.reset();
    EXPECT_TRUE(handedOver);
    EXPECT_FALSE(queuedRan);
}
