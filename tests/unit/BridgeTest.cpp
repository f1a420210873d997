/*
 * Checks the two channels between the host and its windows: CommandBridge, where a named command
 * answers through a reply callback, and EventBus, where events go out to the listeners of one
 * window or all. Both deliver later from the event loop, so the tests first check that nothing ran
 * inside the call and then let waitUntil() wait for the result. Callbacks capture the tests' local
 * variables by reference, so each test waits for what it expects before it returns.
 */
#include "src/host/bridge/CommandBridge.h"
#include "src/host/bridge/EventBus.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace parlora;
using namespace parlora::host;
using parlora::test::await;
using parlora::test::waitUntil;

namespace {

using Answer = Result<QJsonValue, HostError>;

// Turns the callback style into a plain return value by waiting for the reply, for tests that do
// not care when it comes.
Answer callCommand(CommandBridge &bridge, const QString &name, const QJsonObject &args = {})
{
    return await<QJsonValue, HostError>([&](CommandReply reply) { bridge.call(name, args, std::move(reply)); });
}

} // namespace

TEST(CommandBridge, FailsAnUnknownNameWithNotFound)
{
    CommandBridge bridge;
    bridge.add(
        QStringLiteral("show_main_window"), [](const QJsonObject &, CommandReply reply) { reply(QJsonValue()); });

    const Answer answer = callCommand(bridge, QStringLiteral("show_mian_window"));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().kind, HostError::Kind::not_found);
    EXPECT_EQ(answer.error().message, "command show_mian_window not found");
}

TEST(CommandBridge, PassesTheArgumentsAndAnswersOnlyAfterTheCallHasReturned)
{
    CommandBridge bridge;
    bridge.add(QStringLiteral("echo"), [](const QJsonObject &args, CommandReply reply) { reply(args.value("text")); });

    std::optional<Answer> answer;
    bridge.call(QStringLiteral("echo"), QJsonObject { { "text", "hello" } },
        [&](Answer result) { answer.emplace(std::move(result)); });
    EXPECT_FALSE(answer) << "the command ran inside the caller's call";
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->ok());
    EXPECT_EQ(answer->value(), QJsonValue("hello"));
}

TEST(CommandBridge, ServesOtherCallsWhileAnAsynchronousCommandWorks)
{
    CommandBridge bridge;
    // Starts with no permits, so the slow command stays blocked until the test releases it.
    QSemaphore release;
    std::unique_ptr<QThread> worker;
    bridge.add(QStringLiteral("slow"), [&](const QJsonObject &, CommandReply reply) {
        // The reply is copied into the thread, since the command returns long before it is used.
        worker.reset(QThread::create([&release, reply] {
            release.acquire();
            reply(QJsonValue("slow done"));
        }));
        worker->start();
    });
    bridge.add(QStringLiteral("fast"), [](const QJsonObject &, CommandReply reply) { reply(QJsonValue("fast done")); });

    std::vector<QString> answers;
    QObject owner;
    // The slow command replies from its worker thread. whenAlive() brings that call back to this
    // one, so the vector is touched by a single thread.
    const auto record = whenAlive(&owner, [&](Answer answer) { answers.push_back(answer.value().toString()); });
    bridge.call(QStringLiteral("slow"), {}, record);
    bridge.call(QStringLiteral("fast"), {}, record);
    // The slow command was called first and is still blocked, so an answer now shows that it does
    // not hold up the bridge.
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.front(), "fast done");

    release.release();
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers.back(), "slow done");
    // The reply arrives before the thread has quite ended, and destroying a QThread that still
    // runs aborts the program.
    worker->wait();
}

TEST(EventBus, DeliversToEveryWindowLaterAndInTheOrderEmitted)
{
    EventBus bus;
    QJsonArray heardByMain;
    QJsonArray heardByPill;
    bus.listen("main", "parlora://settings-changed", [&](const QJsonValue &payload) { heardByMain.append(payload); });
    bus.listen("pill", "parlora://settings-changed", [&](const QJsonValue &payload) { heardByPill.append(payload); });
    bus.listen("pill", "update-available", [&](const QJsonValue &) { ADD_FAILURE() << "another event was delivered"; });

    // Two different payloads make the order visible: [2, 1] would fail below.
    bus.emitToAll("parlora://settings-changed", 1);
    bus.emitToAll("parlora://settings-changed", 2);
    EXPECT_TRUE(heardByMain.isEmpty()) << "delivered inside emit";

    ASSERT_TRUE(waitUntil([&] { return heardByMain.size() == 2 && heardByPill.size() == 2; }));
    EXPECT_EQ(heardByMain, (QJsonArray { 1, 2 }));
    EXPECT_EQ(heardByPill, (QJsonArray { 1, 2 }));
}

TEST(EventBus, EmitsToOneWindowOnly)
{
    EventBus bus;
    int heardByMain = 0;
    int heardByPill = 0;
    bus.listen("main", "parlora://shortcut-result", [&](const QJsonValue &) { ++heardByMain; });
    bus.listen("pill", "parlora://shortcut-result", [&](const QJsonValue &) { ++heardByPill; });

    bus.emitTo("main", "parlora://shortcut-result", QJsonValue());
    // The second event reaches both windows, giving main 2 and pill 1. Had the first reached the
    // pill too, either its count would pass 1 or the wait would end early with main at 1.
    bus.emitToAll("parlora://shortcut-result", QJsonValue());
    ASSERT_TRUE(waitUntil([&] { return heardByPill == 1; }));
    EXPECT_EQ(heardByMain, 2);
}

TEST(EventBus, StopsDeliveringToAListenerThatStoppedListening)
{
    EventBus bus;
    int heardByFirst = 0;
    int heardByLast = 0;
    bool doneDelivering = false;
    const ListenerId stopsBeforeDelivery = bus.listen("main", "ping", [&](const QJsonValue &) { ++heardByFirst; });
    ListenerId stoppedByAnother = 0;
    // Captures the id by reference because the listener it stops is registered only on the next
    // line. It must itself be registered earlier, so that it runs while that one is still due.
    bus.listen("main", "ping", [&](const QJsonValue &) { bus.stopListening(stoppedByAnother); });
    stoppedByAnother = bus.listen("main", "ping", [&](const QJsonValue &) { ++heardByLast; });
    // Registered last, so once it has run the listeners before it have had their turn, and a count
    // of 0 means skipped rather than not yet reached.
    bus.listen("main", "ping", [&](const QJsonValue &) { doneDelivering = true; });

    bus.emitToAll("ping", QJsonValue());
    bus.stopListening(stopsBeforeDelivery); // already emitted, not yet delivered
    ASSERT_TRUE(waitUntil([&] { return doneDelivering; }));
    EXPECT_EQ(heardByFirst, 0);
    EXPECT_EQ(heardByLast, 0) << "a listener removed during delivery still heard the event";
}

TEST(EventBus, DeliversEventsEmittedOnAnotherThreadOnItsOwnThread)
{
    EventBus bus;
    QThread *heardOn = nullptr;
    bus.listen("main", "update-available", [&](const QJsonValue &) { heardOn = QThread::currentThread(); });

    std::unique_ptr<QThread> checker(QThread::create([&bus] { bus.emitToAll("update-available", "0.3.0"); }));
    checker->start();
    // The emitting thread is gone before this one handles events, so the delivery cannot have
    // depended on it.
    checker->wait();
    ASSERT_TRUE(waitUntil([&] { return heardOn != nullptr; }));
    EXPECT_EQ(heardOn, bus.thread());
}
