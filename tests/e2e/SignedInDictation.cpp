/*
 * Brings up a signed-in app for dictation tests and drives it with a held shortcut and spoken
 * text. SetUp starts the service first, because signIn() hands its URL to the tool, and the app
 * only after the sign-in. TearDown ends the processes before it searches their logs for the
 * secrets that signIn() kept, so the last output is covered too.
 */
#include "tests/e2e/SignedInDictation.h"

#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace parlora::test {

void SignedInDictation::SetUp()
{
    ASSERT_TRUE(home.isValid());
    ASSERT_NO_FATAL_FAILURE(startService(serviceArguments()));
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(startApp());
    // The main window comes up focused; the target takes the focus from it.
    ASSERT_NO_FATAL_FAILURE(focusTarget());
}

void SignedInDictation::TearDown()
{
    target.finish();
    app.finish();
    service.finish();
    if (targetMustKeepFocus)
        expectTargetKeptFocus();
    expectNotInLogs({ { "token", token }, { "password", password } },
        { { "app", &app }, { "service", &service }, { "sign-in tool", &signInTool } });
}

void SignedInDictation::signIn()
{
    const QString passwordFile = home.filePath("dev-password");
    ASSERT_TRUE(
        signInTool.start(PARLORA_DEV_SIGNIN_EXECUTABLE, { "--base-url", serviceUrl, "--password-file", passwordFile }));
    // Both secrets are read only once the tool has ended, so neither is picked up half-written.
    ASSERT_TRUE(waitUntil([&] { return !signInTool.isRunning(); }, 30s)) << signInTool.transcript();
    signInTool.finish();
    password = readFile(passwordFile).trimmed();
    token = settings().value("parlora.token").toString();
    ASSERT_FALSE(password.isEmpty() || token.isEmpty()) << signInTool.transcript();
}

void SignedInDictation::holdShortcutAndSay(const QString &text, const std::function<void()> &whileHeld)
{
    ASSERT_TRUE(xdotool({ "keydown", "ctrl+shift+space" }));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    ASSERT_NO_FATAL_FAILURE(say(text));
    if (whileHeld) {
        ASSERT_NO_FATAL_FAILURE(whileHeld());
    }
    // Space goes up first, which ends the chord while both modifiers are still down.
    ASSERT_TRUE(xdotool({ "keyup", "space" }) && xdotool({ "keyup", "shift" }) && xdotool({ "keyup", "ctrl" }));
}

XWindow SignedInDictation::pillWindow() const
{
    const QList<XWindow> windows = allWindows(app.pid(), "^Parlora$");
    // The title alone can match the main window too, so the 240 by 56 size picks out the pill.
    const auto pill = std::find_if(
        windows.begin(), windows.end(), [](XWindow window) { return windowGeometry(window).size() == QSize(240, 56); });
    return pill == windows.end() ? 0 : *pill;
}

bool SignedInDictation::pillShown() const
{
    // An unmapped pill can be found as well, so a window id alone does not prove it is on screen.
    const XWindow pill = pillWindow();
    return pill != 0 && isViewable(pill);
}

} // namespace parlora::test
