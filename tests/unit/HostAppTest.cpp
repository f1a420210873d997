#include "src/app/AsyncRuntime.h"
#include "src/app/CommandTable.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace parlora;
using namespace parlora::app;
using parlora::test::await;

namespace {

Result<QJsonValue, HostError> callCommand(
    host::CommandBridge &bridge, const QString &name, const QJsonObject &args = {})
{
    return await<QJsonValue, HostError>([&](host::CommandReply reply) { bridge.call(name, args, std::move(reply)); });
}

} // namespace

TEST(CommandTable, AnswersTheFiveCommandsAndNothingElse)
{
    host::CommandBridge bridge;
    int mainShown = 0;
    QThreadPool blockingPool;
    paste::PasteService paste(blockingPool,
        { [] { return PasteChord::ctrlV; }, [](PasteChord) { return Result<Done, HostError>(Done {}); } });
    updater::UpdateService updates(std::make_shared<updater::Pending>(), {});
    installCommands(
        bridge, [&] { ++mainShown; }, paste, updates);

    for (const QString name : { "show_main_window", "remember_focus", "pending_update", "install_update" }) {
        const auto answer = callCommand(bridge, name);
        ASSERT_TRUE(answer.ok()) << name.toStdString() << ": " << answer.error().message.toStdString();
        EXPECT_TRUE(answer.value().isNull()) << name.toStdString();
    }
    EXPECT_EQ(mainShown, 1);

    const auto pasteWithoutText = callCommand(bridge, "paste_text", QJsonObject { { "text", 42 } });
    ASSERT_FALSE(pasteWithoutText.ok());
    EXPECT_EQ(pasteWithoutText.error().message, "paste_text needs a text");

    const auto unknown = callCommand(bridge, "set_update_label");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().message, "command set_update_label not found");
}

TEST(AsyncRuntime, EndsWithoutDeadlockWhileWorkWaitsForThisThreadAndDropsWorkNotStarted)
{
    auto runtime = std::make_unique<AsyncRuntime>();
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
    while (!started)
        QThread::yieldCurrentThread();

    runtime.reset();
    EXPECT_TRUE(handedOver);
    EXPECT_FALSE(queuedRan);
}
