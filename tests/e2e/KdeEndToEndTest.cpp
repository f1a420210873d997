// Dictation on a headless KDE Plasma Wayland session (run through tests/env/kde-session.sh): the
// shortcut bound by the desktop through its global-shortcuts portal, held or tapped on a keyboard
// that KWin's fake-input protocol drives, and the text pasted into a native Wayland app through the
// remote-desktop portal's keyboard, with the clipboard through the data-control protocol.
#include "tests/e2e/SignedInDictation.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QElapsedTimer>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <iostream>

using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

const QString earlierClipboard = QStringLiteral("copied before the dictation");
// Linux input key codes, as a keyboard sends them.
const QStringList holdShortcut { "+29", "+42", "+57" };
const QStringList letGoOfShortcut { "-57", "-42", "-29" };
const QStringList tapShortcut = holdShortcut + letGoOfShortcut;
const QStringList tapEscape { "+1", "-1" };
const QStringList tapShift { "+42", "-42" };

std::optional<QString> waylandClipboard()
{
    return runTool("wl-paste", { "--no-newline" });
}

class KdeDictation : public SignedInDictation
{
protected:
    void SetUp() override
    {
#ifndef KWIN_KEYS
        GTEST_SKIP() << "built without KWin's fake-input protocol (scripts/install-deps.sh installs it)";
#else
        if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") != QLatin1String("KDE"))
            GTEST_SKIP() << "no KDE session: kwin_wayland and xdg-desktop-portal-kde are not installed";
        for (const char *tool : { "wl-copy", "wl-paste" }) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
        }
        // Parlora must choose XWayland itself; the test session's choice is for the test.
        qunsetenv("QT_QPA_PLATFORM");
        // A native Wayland target has no X focus to follow; pressKeys shows where the keyboard is.
        targetMustKeepFocus = false;
        ASSERT_TRUE(home.isValid());
        ASSERT_NO_FATAL_FAILURE(startService());
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_NO_FATAL_FAILURE(startApp());
        ASSERT_TRUE(app.waitForLine("bound by the desktop as \"Ctrl+Shift+Space\"")) << app.transcript();
        ASSERT_NO_FATAL_FAILURE(focusNativeTarget());
#endif
    }

    static bool pressKeys(const QStringList &steps)
    {
#ifdef KWIN_KEYS
        return runTool(KWIN_KEYS, steps).has_value();
#else
        return steps.isEmpty();
#endif
    }

    // The focus target as a native Wayland client: KWin gives it the focus when it maps.
    void focusNativeTarget()
    {
        QProcessEnvironment wayland = environment();
        wayland.insert("QT_QPA_PLATFORM", "wayland");
        target.setEnvironment(wayland);
        ASSERT_TRUE(target.start(FOCUS_TARGET, { "Target" }));
        ASSERT_NO_FATAL_FAILURE(expectTargetHasTheKeyboard());
        ASSERT_TRUE(runTool("wl-copy", { earlierClipboard }));
        ASSERT_TRUE(waitUntil([] { return waylandClipboard() == earlierClipboard; }));
    }

    // A key pressed now reaches the target: nothing of ours took the focus.
    void expectTargetHasTheKeyboard()
    {
        const qsizetype before = target.count("press:Shift");
        ASSERT_TRUE(waitUntil([&] { return pressKeys(tapShift) && target.count("press:Shift") > before; }, 20s))
            << "the target does not have the keyboard: " << target.transcript();
    }

    void expectPastedAndClipboardBack()
    {
        expectPastedOnce(sentence);
        EXPECT_TRUE(waitUntil([] { return waylandClipboard() == earlierClipboard; }))
            << "clipboard: " << waylandClipboard().value_or("(none)").toStdString();
        expectTargetHasTheKeyboard();
    }
};

TEST_F(KdeDictation, HoldSpeakReleaseTypesTheServicesTextIntoTheNativeApp)
{
    const QString speech = speechFile(sentence);
    ASSERT_TRUE(pressKeys(holdShortcut));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    ASSERT_NO_FATAL_FAILURE(sayFile(speech));
    ASSERT_TRUE(pressKeys(letGoOfShortcut));
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    ASSERT_TRUE(waitUntil([&] { return !fieldChanges().isEmpty(); }, 30s)) << app.transcript();
    std::cout << "[ figure ] KDE Wayland: release to text in the native app: " << sinceRelease.elapsed() << " ms\n";

    expectPastedAndClipboardBack();
}

TEST_F(KdeDictation, ATapStartsAndASecondTapStops)
{
    ASSERT_TRUE(pressKeys(tapShortcut));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    ASSERT_NO_FATAL_FAILURE(say(sentence));
    ASSERT_TRUE(pressKeys(tapShortcut));

    expectPastedAndClipboardBack();
}

TEST_F(KdeDictation, EscapeCancelsAndIsTheAppsAgainAfterwards)
{
    ASSERT_TRUE(pressKeys(tapShortcut));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    ASSERT_TRUE(app.waitForLine("shortcut \"Escape\" bound")) << app.transcript();
    ASSERT_NO_FATAL_FAILURE(say(sentence));
    ASSERT_TRUE(pressKeys(tapEscape));
    ASSERT_TRUE(app.waitForLine("dictation cancelled")) << app.transcript();
    EXPECT_FALSE(target.saw("press:Esc")) << "the cancel key reached the app during the dictation";

    // Once the dictation is over the desktop no longer holds Escape for us.
    EXPECT_TRUE(waitUntil([&] { return pressKeys(tapEscape) && target.saw("press:Esc"); }, 10s)) << target.transcript();
    runFor(2s);
    EXPECT_EQ(fieldChanges(), QStringList()) << "a cancelled dictation typed something";
    EXPECT_EQ(waylandClipboard(), earlierClipboard);
}

} // namespace
