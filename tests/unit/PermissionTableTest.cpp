/*
 * Checks which host operations each window may run through HostApi, judged by the window's label,
 * and what a refused call gives back. One table pairs every tested operation with a call that runs
 * it, and three sets say which labels are expected to succeed. The fakes behind the facade share
 * one counter, so a test can tell a call that was refused before it reached a service from one
 * that ran and failed. The later tests use the same fixture for refused event listeners, the paste
 * command and a build without login items.
 */
#include "src/host/bridge/Clipboard.h"
#include "src/host/bridge/HostApi.h"
#include "src/host/bridge/NativeCommands.h"
#include "src/host/bridge/PasteFailureWire.h"
#include "src/host/login/LoginItems.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace parlora;
using namespace parlora::host;
using parlora::test::await;
using parlora::test::waitUntil;

namespace {

// Fakes of the services behind the facade; each counts the operations that reached it.
struct Calls {
    // Shared by all the fakes of a fixture and not reset between calls, so a test compares the
    // count before and after a call.
    int count = 0;

    // Counts the call and passes the value through, so a fake's method is one return statement
    // whatever its result type is.
    template <typename T>
    T ran(T value)
    {
        ++count;
        return value;
    }
};

class FakeShortcuts final : public GlobalShortcuts
{
public:
    explicit FakeShortcuts(Calls &calls) : m_calls(calls) { }
    Result<Done, QString> registerShortcut(const QString &, ShortcutHandler) override { return m_calls.ran(Done {}); }
    Result<Done, QString> unregisterShortcut(const QString &) override { return m_calls.ran(Done {}); }
    Result<bool, QString> isRegistered(const QString &) const override { return m_calls.ran(true); }

private:
    // A reference, so the const methods can count too: const on the fake does not reach the object
    // referred to.
    Calls &m_calls;
};

class FakeWindows final : public WindowHost
{
public:
    explicit FakeWindows(Calls &calls) : m_calls(calls) { }
    Result<Done, QString> show(const QString &) override { return m_calls.ran(Done {}); }
    Result<Done, QString> hide(const QString &) override { return m_calls.ran(Done {}); }
    Result<Done, QString> setPosition(const QString &, QPoint) override { return m_calls.ran(Done {}); }
    Result<QSize, QString> outerSize(const QString &) const override { return m_calls.ran(QSize(240, 56)); }
    Result<double, QString> scaleFactor(const QString &) const override { return m_calls.ran(1.0); }
    std::optional<Monitor> primaryMonitor() const override { return m_calls.ran(Monitor {}); }

private:
    Calls &m_calls;
};

class FakeClipboard final : public Clipboard
{
public:
    explicit FakeClipboard(Calls &calls) : m_calls(calls) { }
    Result<Done, QString> writeText(const QString &) override { return m_calls.ran(Done {}); }

private:
    Calls &m_calls;
};

// Runs on the task pool; the count is read only after the answer has been awaited.
class FakeLoginItems final : public LoginItems
{
public:
    explicit FakeLoginItems(Calls &calls) : m_calls(calls) { }
    Result<bool, QString> status() const override { return m_calls.ran(true); }
    Result<Done, QString> enable() const override { return m_calls.ran(Done {}); }
    Result<Done, QString> disable() const override { return m_calls.ran(Done {}); }

private:
    Calls &m_calls;
};

// Drops the value and keeps only whether the call succeeded, so operations with different results
// fit the one bool signature in the table.
template <typename T>
bool succeeded(const Result<T, HostError> &result)
{
    return result.ok();
}

// The same for operations that answer through a callback: start gets the callback to hand on, and
// the result is looked at once the answer is there.
template <typename T, typename Start>
bool awaited(Start start)
{
    return await<T, HostError>(start).ok();
}

// Takes the HostApi as an argument, so the same entry can be run for every label.
struct Operation {
    HostOperation operation;
    std::function<bool(const HostApi &)> call;
};

const std::vector<Operation> &everyOperation()
{
    // Built on the first call and then shared. An operation added here must also go into one of
    // the three sets below, or the test expects it to be refused for every window.
    static const std::vector<Operation> operations {
        { HostOperation::EventListen,
            [](const HostApi &api) { return succeeded(api.listen("ping", [](const QJsonValue &) {})); } },
        { HostOperation::EventStopListening, [](const HostApi &api) { return succeeded(api.stopListening(1)); } },
        { HostOperation::EventEmitToAll, [](const HostApi &api) { return succeeded(api.emitToAll("ping", {})); } },
        { HostOperation::EventEmitTo, [](const HostApi &api) { return succeeded(api.emitTo("main", "ping", {})); } },
        { HostOperation::WindowScaleFactor, [](const HostApi &api) { return succeeded(api.windowScaleFactor()); } },
        { HostOperation::WindowOuterSize, [](const HostApi &api) { return succeeded(api.windowOuterSize()); } },
        { HostOperation::MonitorPrimary, [](const HostApi &api) { return succeeded(api.primaryMonitor()); } },
        { HostOperation::ClipboardWriteText,
            [](const HostApi &api) { return succeeded(api.writeClipboardText("dictated")); } },
        { HostOperation::LoginItemsStatus,
            [](const HostApi &api) {
                return awaited<bool>([&](Callback<bool, HostError> done) { api.loginItemStatus(std::move(done)); });
            } },
        { HostOperation::LoginItemsEnable,
            [](const HostApi &api) {
                return awaited<Done>([&](Callback<Done, HostError> done) { api.enableLoginItem(std::move(done)); });
            } },
        { HostOperation::LoginItemsDisable,
            [](const HostApi &api) {
                return awaited<Done>([&](Callback<Done, HostError> done) { api.disableLoginItem(std::move(done)); });
            } },
        { HostOperation::ShortcutRegister,
            [](const HostApi &api) { return succeeded(api.registerShortcut("CommandOrControl+Shift+Space", {})); } },
        { HostOperation::ShortcutUnregister,
            [](const HostApi &api) { return succeeded(api.unregisterShortcut("CommandOrControl+Shift+Space")); } },
        { HostOperation::ShortcutIsRegistered,
            [](const HostApi &api) { return succeeded(api.isShortcutRegistered("CommandOrControl+Shift+Space")); } },
        { HostOperation::WindowShow, [](const HostApi &api) { return succeeded(api.showWindow()); } },
        { HostOperation::WindowHide, [](const HostApi &api) { return succeeded(api.hideWindow()); } },
        { HostOperation::WindowSetPosition,
            [](const HostApi &api) { return succeeded(api.setWindowPosition(QPoint(1200, 1528))); } },
    };
    return operations;
}

// The three sets do not overlap, and together they hold the 17 operations of the table: 8 for both
// windows, 3 for main only and 6 for pill only. So main is expected to run 11 of them and pill 14.
const std::set<HostOperation> grantedToBoth {
    HostOperation::EventListen,
    HostOperation::EventStopListening,
    HostOperation::EventEmitToAll,
    HostOperation::EventEmitTo,
    HostOperation::WindowScaleFactor,
    HostOperation::WindowOuterSize,
    HostOperation::MonitorPrimary,
    HostOperation::ClipboardWriteText,
};
const std::set<HostOperation> grantedToMainOnly {
    HostOperation::LoginItemsStatus,
    HostOperation::LoginItemsEnable,
    HostOperation::LoginItemsDisable,
};
const std::set<HostOperation> grantedToPillOnly {
    HostOperation::ShortcutRegister,
    HostOperation::ShortcutUnregister,
    HostOperation::ShortcutIsRegistered,
    HostOperation::WindowShow,
    HostOperation::WindowHide,
    HostOperation::WindowSetPosition,
};

class HostApiPermissions : public ::testing::Test
{
protected:
    // Makes a new facade over the fixture's services, so facades for different labels share one
    // event bus, one command bridge and one counter. A null loginItems stands for a build without
    // launch at login.
    HostApi apiFor(const QString &label, const LoginItems *loginItems)
    {
        return HostApi(label,
            HostServices { m_commands, m_events, m_shortcuts, m_windows, m_clipboard, loginItems,
                *QThreadPool::globalInstance() });
    }
    HostApi apiFor(const QString &label) { return apiFor(label, &m_loginItems); }

    // Declared first because the fakes below keep a reference to it; it is destroyed after them.
    Calls m_calls;
    CommandBridge m_commands;
    EventBus m_events;
    FakeShortcuts m_shortcuts { m_calls };
    FakeWindows m_windows { m_calls };
    FakeClipboard m_clipboard { m_calls };
    FakeLoginItems m_loginItems { m_calls };
};

} // namespace

TEST_F(HostApiPermissions, EachWindowRunsExactlyItsGrantsAndARefusedCallRunsNothing)
{
    // The label settings is in none of the grants, so all its calls must be refused.
    for (const QString label : { "main", "pill", "settings" }) {
        for (const Operation &operation : everyOperation()) {
            // For LoginItemsStatus this is true for main, through the second line, and false for
            // pill and settings.
            const bool expected = (label != "settings" && grantedToBoth.count(operation.operation))
                || (label == "main" && grantedToMainOnly.count(operation.operation))
                || (label == "pill" && grantedToPillOnly.count(operation.operation));
            const std::string name = operationName(operation.operation).toStdString();
            SCOPED_TRACE(label.toStdString() + " calls " + name);

            // The event operations go to the real EventBus, which does not count, so for them only
            // the result can be checked.
            const bool touchesAService = !name.starts_with("event.");
            const int callsBefore = m_calls.count;
            EXPECT_EQ(operation.call(apiFor(label)), expected);
            if (touchesAService) {
                // Exactly one, so a granted call that reached its service twice fails as well as a
                // refused one that reached it at all.
                EXPECT_EQ(m_calls.count - callsBefore, expected ? 1 : 0);
            }
        }
    }
}

TEST_F(HostApiPermissions, ARefusalNamesTheOperationAndTheWindow)
{
    // Moving the window is granted to pill only, so main is refused although it may read the
    // window's size and scale.
    const auto refused = apiFor("main").setWindowPosition(QPoint(0, 0));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, HostError::Kind::not_permitted);
    EXPECT_EQ(refused.error().message, "window.set_position not allowed for the window main");
}

TEST_F(HostApiPermissions, ARefusedListenerHearsNothing)
{
    bool heard = false;
    EXPECT_FALSE(apiFor("settings").listen("ping", [&](const QJsonValue &) { heard = true; }).ok());
    // That nothing was heard can't be waited for, so a permitted listener on a second event marks
    // the point at which to look.
    bool pongHeard = false;
    // The facade used here is a temporary and is gone after this line; the listener has to stay
    // registered on the bus without it.
    ASSERT_TRUE(apiFor("main").listen("pong", [&](const QJsonValue &) { pongHeard = true; }).ok());
    ASSERT_TRUE(apiFor("main").emitToAll("ping", QJsonValue()).ok());
    ASSERT_TRUE(apiFor("main").emitToAll("pong", QJsonValue()).ok());
    // Events arrive in the order emitted: once pong is heard, ping has had its turn.
    ASSERT_TRUE(waitUntil([&] { return pongHeard; }));
    EXPECT_FALSE(heard);
}

TEST_F(HostApiPermissions, LetsEveryWindowCallTheNativeCommands)
{
    QStringList pasted;
    // Pasting is not one of the operations in the table: it travels through the command bridge,
    // and the handler registered here answers for both windows.
    m_commands.add("paste_text", [&](const QJsonObject &args, CommandReply reply) {
        pasted.append(args.value("text").toString());
        reply(QJsonValue("pasted"));
    });
    for (const QString label : { "main", "pill" }) {
        const HostApi api = apiFor(label);
        const auto answer = await<Done, PasteFailure>(
            [&](Callback<Done, PasteFailure> done) { NativeCommands(api).pasteText(label, std::move(done)); });
        EXPECT_TRUE(answer.ok()) << label.toStdString();
    }
    // The label was passed as the text to paste, so the list shows which window's call arrived,
    // and in which order.
    EXPECT_EQ(pasted, QStringList({ "main", "pill" })) << "the command itself ran for each window";
}

TEST_F(HostApiPermissions, AFailedPasteTellsThePageTheKeysThatPasteByHand)
{
    for (const PasteChord chord : { PasteChord::ctrlV, PasteChord::ctrlShiftV, PasteChord::shiftInsert }) {
        // Registered again under the same name in each round, so the new handler must replace the
        // one before, or the second round would still answer with ctrlV. The chord is captured by
        // value because the handler stays in the bridge after the round ends.
        m_commands.add("paste_text", [chord](const QJsonObject &, CommandReply reply) {
            // The failure crosses the bridge in its wire form, so the checks below cover writing
            // it and reading it back: chord, kind and message must all survive.
            reply(err(pasteFailureToWire({ HostError { HostError::Kind::unavailable, "no keys here" }, chord })));
        });
        const auto answer = await<Done, PasteFailure>(
            [&](Callback<Done, PasteFailure> done) { NativeCommands(apiFor("pill")).pasteText("x", std::move(done)); });
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error().chord, chord);
        EXPECT_EQ(answer.error().error.kind, HostError::Kind::unavailable);
        EXPECT_EQ(answer.error().error.message, "no keys here");
    }
}

TEST_F(HostApiPermissions, SaysSoWhenThisBuildHasNoLaunchAtLogin)
{
    // main holds the grant for this operation, so the call passes the permission check and the
    // missing service decides the answer: unavailable, not not_permitted.
    const auto status = await<bool, HostError>(
        [&](Callback<bool, HostError> done) { apiFor("main", nullptr).loginItemStatus(std::move(done)); });
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().kind, HostError::Kind::unavailable);
    EXPECT_EQ(status.error().message, "Launch at login is not available in this version of Parlora");
}
