// The desktop portals' global shortcuts and keyboard against a stand-in of GNOME's (repeated
// activations, a consent dialog), on a private session bus. KDE's own portals are met in the KDE
// end-to-end tests.
#include "src/platform/portal/PortalDesktop.h"
#include "src/platform/portal/PortalGlobalHotkeys.h"
#include "tests/integration/StandInInputPortal.h"
#include "tests/support/Await.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace parlora;
using namespace parlora::platform;
using namespace std::chrono_literals;

namespace {

const QString clientName = QStringLiteral("parlora-portal-client");

// The portal is optional because it needs the bus's address, which is asked for once the bus runs.
// It is declared after the bus, so it is destroyed before it. The client starts as an unconnected
// placeholder, since QDBusConnection has no default constructor.
class PortalInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.start());
        portal.emplace(bus.address());
        ASSERT_TRUE(portal->publish());
        client = QDBusConnection::connectToBus(bus.address(), clientName);
        ASSERT_TRUE(client.isConnected());
    }
    // Qt keeps connections by name for the whole process. Were this name left in place, the next
    // test's connectToBus would get the old connection back instead of one to its own new bus.
    void TearDown() override { QDBusConnection::disconnectFromBus(clientName); }

    test::PrivateSessionBus bus;
    std::optional<test::StandInInputPortal> portal;
    QDBusConnection client { QString() };
};

class PortalShortcutsTest : public PortalInputTest
{
protected:
    void SetUp() override
    {
        PortalInputTest::SetUp();
        hotkeys = std::make_unique<portal::PortalGlobalHotkeys>(client);
        // Each press or release becomes one string, such as "F8 down", so a single list comparison
        // checks the keys, their order and their number.
        QObject::connect(hotkeys.get(), &GlobalHotkeys::activated, [this](const QString &accelerator, KeyEvent event) {
            events.append(accelerator + (event.state == KeyState::Pressed ? " down" : " up"));
        });
        QObject::connect(hotkeys.get(), &GlobalHotkeys::desktopTriggerChanged,
            [this](const QString &accelerator) { triggerChanges.append(accelerator); });
    }

    // Asks for the accelerator and serves events until the callback has run. An empty optional
    // means that no answer came within the wait; a failed Result inside it means that the grab was
    // answered with an error.
    std::optional<Result<Done, QString>> grab(ShortcutRole role, const QString &accelerator)
    {
        std::optional<Result<Done, QString>> answer;
        hotkeys->grab(role, accelerator, [&](Result<Done, QString> result) { answer = std::move(result); });
        test::waitUntil([&] { return answer.has_value(); });
        return answer;
    }

    // Empty when the desktop bound it.
    QString grabFailure(ShortcutRole role, const QString &accelerator)
    {
        const auto answer = grab(role, accelerator);
        // Keeps a missing answer apart from a refusal, so a failed comparison with "" prints which
        // of the two happened.
        return !answer ? QStringLiteral("no answer") : *answer ? QString() : answer->error();
    }

    std::unique_ptr<portal::PortalGlobalHotkeys> hotkeys;
    QStringList events;
    QStringList triggerChanges;
};

TEST_F(PortalShortcutsTest, HeldKeysGiveOnePressAndOneReleaseAndARebindLeavesTheOldKeys)
{
    ASSERT_EQ(grabFailure(ShortcutRole::Dictate, "CommandOrControl+Shift+Space"), "");
    // The accelerator is rewritten in the portal's spelling: CommandOrControl becomes CTRL and
    // Space becomes space. The desktop's own description of the keys, checked next, has a third
    // spelling.
    EXPECT_EQ(portal->preferredTriggers, QStringList { "CTRL+SHIFT+space" });
    EXPECT_EQ(hotkeys->desktopTrigger("CommandOrControl+Shift+Space"), "Ctrl+Shift+Space");
    const QString first = portal->sessions.value(0);

    // The portal repeats the activation about every 40 ms while the keys are held.
    portal->activate(first, 5);
    portal->deactivate(first);
    ASSERT_TRUE(test::waitUntil([&] { return events.size() >= 2; }));
    // Both expected events are already in. The extra time lets a surplus press from the five
    // activations, or a second release, arrive and fail the comparison.
    test::runFor(100ms);
    EXPECT_EQ(events, (QStringList { "CommandOrControl+Shift+Space down", "CommandOrControl+Shift+Space up" }));

    portal->triggerDescription = "F8";
    ASSERT_EQ(grabFailure(ShortcutRole::Dictate, "F8"), "");
    // Grabbing the same role with other keys opens a new session and closes the first, so the old
    // keys don't stay bound beside the new ones.
    EXPECT_EQ(portal->closed, QStringList { first });
    EXPECT_EQ(portal->preferredTriggers.value(1), "F8");
    events.clear();
    portal->activate(first, 1); // the desktop's late word on the old session
    // The old session's signal goes out first, so a press wrongly taken from it would stand in the
    // list beside this one.
    portal->activate(portal->sessions.value(1), 1);
    ASSERT_TRUE(test::waitUntil([&] { return !events.isEmpty(); }));
    test::runFor(100ms);
    EXPECT_EQ(events, QStringList { "F8 down" });

    // The user gave it other keys in the desktop's settings.
    triggerChanges.clear();
    portal->changeTrigger(portal->sessions.value(1), "Meta+F8");
    ASSERT_TRUE(test::waitUntil([&] { return !triggerChanges.isEmpty(); }));
    // The lookup still goes by the accelerator that was grabbed, F8; what changes is the desktop's
    // description of the keys.
    EXPECT_EQ(hotkeys->desktopTrigger("F8"), "Meta+F8");
}

TEST_F(PortalShortcutsTest, TheCancelKeyComesAndGoesInASessionOfItsOwn)
{
    ASSERT_EQ(grabFailure(ShortcutRole::Dictate, "F8"), "");
    ASSERT_EQ(grabFailure(ShortcutRole::CancelDictation, "Escape"), "");
    hotkeys->release("Escape");
    ASSERT_EQ(portal->sessions.size(), 2);
    ASSERT_TRUE(test::waitUntil([&] { return !portal->closed.isEmpty(); }));
    // Runs on after the first close, so that a wrongful close of the dictation's session would be
    // seen as well.
    test::runFor(100ms);
    EXPECT_EQ(portal->closed, QStringList { portal->sessions.value(1) }) << "the dictation's session stays";
}

TEST_F(PortalShortcutsTest, ADesktopThatBindsNothingOrAReleaseOnTheWayFailsTheGrab)
{
    portal->triggerDescription.clear();
    const auto unbound = grab(ShortcutRole::Dictate, "F8");
    // Asks for two things: that an answer came, and that it is a failure.
    ASSERT_TRUE(unbound && !*unbound);
    EXPECT_EQ(unbound->error(), "F8 was not bound by the desktop.");
    EXPECT_TRUE(test::waitUntil([&] { return portal->closed == portal->sessions; })) << "its session is closed";

    portal->triggerDescription = "F8";
    std::optional<Result<Done, QString>> answer;
    hotkeys->grab(ShortcutRole::Dictate, "F8", [&](Result<Done, QString> result) { answer = std::move(result); });
    // No events are served between the grab and this release, so the portal's answer can't have
    // been handled yet. The grab must still call back, with a failure, or its caller would wait
    // for good.
    hotkeys->release("F8");
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    // Counts are compared here because both lists still hold the session from the unbound grab
    // above. Every session made so far must end up closed.
    EXPECT_TRUE(test::waitUntil([&] { return portal->closed.size() == portal->sessions.size(); }))
        << "the session made meanwhile is closed";

    // This accelerator is turned down with a sentence of its own, distinct from the one for keys
    // that the desktop left unbound.
    EXPECT_EQ(grab(ShortcutRole::Dictate, "Hyper+D")->error(), "Hyper+D can't be bound on this desktop.");
}

// The paste keys: the portal's keyboard first, then wtype, then ydotool, then the clipboard.
class PortalKeyboardTest : public PortalInputTest
{
protected:
    void SetUp() override
    {
        PortalInputTest::SetUp();
        ASSERT_TRUE(tools.isValid());
        // No keyboard tool but the one a test puts here.
        qputenv("PATH", QFile::encodeName(tools.path()));
        // Points ydotool at a socket that doesn't exist, so a daemon running on the machine can't
        // be reached and made to type there.
        qputenv("YDOTOOL_SOCKET", "/nonexistent");
        // The two functions stand in for reading and writing text: one gives an empty string, the
        // other drops what it gets.
        desktop = createPortalDesktop(client, { 1, 2, true }, { [] { return QString(); }, [](const QString &) {} });
    }
    void TearDown() override
    {
        // qputenv changes the whole process, so without this later tests would look for programs
        // in a directory that has been deleted.
        qputenv("PATH", path);
        PortalInputTest::TearDown();
    }

    // A wtype that notes its run.
    void installWtype()
    {
        // The script names the shell and touch by full path because PATH holds nothing but the
        // tools directory. The file is closed before use, as Linux refuses to run a file that is
        // still open for writing.
        QFile wtype(tools.filePath("wtype"));
        ASSERT_TRUE(wtype.open(QIODevice::WriteOnly));
        wtype.write(QStringLiteral("#!/bin/sh\n/usr/bin/touch '%1'\n").arg(tools.filePath("wtype-ran")).toUtf8());
        wtype.close();
        ASSERT_TRUE(wtype.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    }
    bool wtypeRan() const { return QFile::exists(tools.filePath("wtype-ran")); }

    // From a worker, as the paste service calls it, while this thread serves the bus.
    Result<Done, HostError> press(PasteChord chord)
    {
        auto pressed = std::async(std::launch::async, [&] { return desktop->pressPasteKeys(chord); });
        test::waitUntil([&] { return pressed.wait_for(0s) == std::future_status::ready; }, 10s);
        return pressed.get();
    }

    QString pressFailure(PasteChord chord)
    {
        const Result<Done, HostError> pressed = press(chord);
        return pressed ? QString() : pressed.error().message;
    }

    // Read while the fixture is constructed, which is before SetUp replaces the variable.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir tools;
    std::unique_ptr<Desktop> desktop;
};

TEST_F(PortalKeyboardTest, TheGrantedKeyboardPressesTheChordAsKeyCodesAndNoToolRuns)
{
    ASSERT_NO_FATAL_FAILURE(installWtype());
    ASSERT_EQ(pressFailure(PasteChord::CtrlShiftV), "");
    // Modifiers go down before the letter and come up after it in reverse order, so none stays
    // held. The shorter chord below gives the same list without 42, which is therefore Shift.
    EXPECT_EQ(portal->keys, (QStringList { "29 down", "42 down", "47 down", "47 up", "42 up", "29 up" }));
    EXPECT_FALSE(wtypeRan());
    EXPECT_EQ(portal->sessions.size(), 1);

    portal->keys.clear();
    ASSERT_EQ(pressFailure(PasteChord::CtrlV), "");
    EXPECT_EQ(portal->keys, (QStringList { "29 down", "47 down", "47 up", "29 up" }));
    // The second chord goes through the session that was already granted, so the user isn't asked
    // for consent again.
    EXPECT_EQ(portal->sessions.size(), 1) << "the session is kept";
}

TEST_F(PortalKeyboardTest, ARefusalOrAnOpenConsentDialogIsSaidWhenNoToolTypes)
{
    const struct {
        const char *name;
        // No value leaves the dialog unanswered; 1 is the refusal. Both give the same error kind,
        // so only the sentence tells the user which it was.
        std::optional<uint> consent;
        QString sentence;
    } cases[] {
        { "dialog open", std::nullopt,
            "Allow Parlora to type into other apps in the desktop's dialog. The text is copied." },
        { "refused", 1u, "Typing into other apps wasn't allowed. The text is copied." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        portal->consent = c.consent;
        // A desktop keeps its keyboard session between presses, so each case gets a new one that
        // starts with its own consent.
        desktop = createPortalDesktop(client, { 1, 2, true }, { [] { return QString(); }, [](const QString &) {} });
        const Result<Done, HostError> pressed = press(PasteChord::CtrlV);
        ASSERT_FALSE(pressed);
        EXPECT_EQ(pressed.error().kind, HostError::Kind::PermissionNeeded);
        EXPECT_EQ(pressed.error().message, c.sentence);
    }

    // The desktop from the refused case is used again. It was made before wtype existed here, so
    // the press has to find the tool when it needs it. The empty key list shows that nothing went
    // through the portal.
    ASSERT_NO_FATAL_FAILURE(installWtype());
    EXPECT_EQ(pressFailure(PasteChord::CtrlV), "") << "wtype types instead";
    EXPECT_TRUE(wtypeRan());
    EXPECT_EQ(portal->keys, QStringList());
}

} // namespace
