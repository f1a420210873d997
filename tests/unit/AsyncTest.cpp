/*
 * Checks the promises that callers of whenAlive() and Result rely on: a wrapped callback runs
 * later, on its owner's thread, and not at all once the owner is destroyed.
 */
#include "base/Async.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace parlora;

TEST(WhenAlive, RunsLaterOnTheOwnersThreadNeverInline)
{
    QObject owner;
    QThread *ranOn = nullptr;
    int calls = 0;
    auto callback = whenAlive(&owner, [&](int value) {
        ranOn = QThread::currentThread();
        calls += value;
    });

    callback(1);
    EXPECT_EQ(calls, 0) << "a continuation must not run inside its caller";

    std::unique_ptr<QThread> worker(QThread::create([callback] { callback(2); }));
    worker->start();
    worker->wait();
    QCoreApplication::processEvents();
    // 1 from this thread plus 2 from the worker. The worker has finished before events are
    // processed, so both calls are already queued.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(ranOn, owner.thread());
}

TEST(WhenAlive, DropsTheCallOnceTheOwnerIsGone)
{
    bool ran = false;
    auto owner = std::make_unique<QObject>();
    auto callback = whenAlive(owner.get(), [&] { ran = true; });
    callback(); // queued while alive
    owner.reset();
    callback(); // called after death
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(Result, KeepsValueAndErrorApartEvenOfTheSameType)
{
    // Both types are QString, so only the err() wrapper tells a failure from a value.
    Result<QString, QString> fine(QStringLiteral("value"));
    Result<QString, QString> failed(err(QStringLiteral("broken")));
    ASSERT_TRUE(fine.ok());
    EXPECT_EQ(fine.value(), "value");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "broken");
}
