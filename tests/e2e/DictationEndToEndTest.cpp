// Dictation as a user does it: the parlora app, the reference service on 127.0.0.1, a focused
// target app, the global shortcut pressed with xdotool and speech played into the virtual
// microphone.
#include "tests/e2e/SignedInDictation.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

using DictationEndToEnd = SignedInDictation;

// Push-to-talk: the keys stay down while the speech plays, and letting go ends the dictation.
TEST_F(DictationEndToEnd, HoldingTheShortcutTypesTheSpeechIntoTheFocusedAppAndKeepsItsClipboard)
{
    ASSERT_TRUE(xdotool({ "keydown", "ctrl+shift+space" }));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    // The start of a status is enough, so "Listening 0:00" and "Listening 0:07" both match.
    EXPECT_TRUE(sawStatus("Listening 0:0")) << app.transcript();
    EXPECT_TRUE(waitUntil([&] { return pillShown(); })) << "the pill did not show";
    // The deliberate hold: as long as the speech lasts, about two and a half seconds.
    ASSERT_NO_FATAL_FAILURE(say(sentence));
    // xdotool's keydown leaves the keys pressed until a keyup, so each key of the chord is let go
    // by name.
    ASSERT_TRUE(xdotool({ "keyup", "space" }) && xdotool({ "keyup", "shift" }) && xdotool({ "keyup", "ctrl" }));
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    ASSERT_TRUE(waitUntil([&] { return !fieldChanges().isEmpty(); }, 30s)) << app.transcript();
    // Printed for information; the only limit on it is the 30 seconds above. It runs from the last
    // keyup to the poll that first sees the field change.
    std::cout << "[ figure ] X11: release to text in the focused app: " << sinceRelease.elapsed() << " ms\n";

    EXPECT_TRUE(sawStatus("Working…")) << app.transcript();
    expectInserted(sentence);
    EXPECT_TRUE(waitUntil([&] { return pillHidden(); })) << "the pill stayed";
}

TEST_F(DictationEndToEnd, ADictationCutShortByAKillIsKeptAtTheNextStart)
{
    // Both starts of the app share this home, so the second finds what the first left on disk.
    const QDir keptClips(home.filePath("data/Parlora/kept-clips"));
    ASSERT_TRUE(xdotool({ "keydown", "ctrl+shift+space" }));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    ASSERT_NO_FATAL_FAILURE(say(sentence));
    // The keys are still down here, so the dictation has not been ended. SIGKILL cannot be caught:
    // whatever is recovered later had to be on disk by now.
    ASSERT_EQ(::kill(pid_t(app.pid()), SIGKILL), 0);
    app.finish();
    // Let go while no app runs, so that the next start does not meet a held shortcut.
    ASSERT_TRUE(xdotool({ "keyup", "space" }) && xdotool({ "keyup", "shift" }) && xdotool({ "keyup", "ctrl" }));

    // The main window of the new start takes the focus.
    targetMustKeepFocus = false;
    ASSERT_NO_FATAL_FAILURE(startApp());
    EXPECT_TRUE(app.saw("parlora.keptclips: recovered a dictation cut short")) << app.transcript();
    // Recovery leaves one finished clip and no partial recording, and types nothing into the
    // target.
    EXPECT_EQ(keptClips.entryList({ "*.clip" }, QDir::Files).size(), 1);
    EXPECT_EQ(keptClips.entryList({ "*.recording" }, QDir::Files), QStringList());
    EXPECT_EQ(fieldChanges(), QStringList());
}

TEST_F(DictationEndToEnd, TapToStartAndTapToStopTypesTheSpeech)
{
    // "key" presses and releases at once, so here the release must not end the dictation as it
    // does after a hold.
    ASSERT_TRUE(xdotool({ "key", "ctrl+shift+space" }));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    ASSERT_NO_FATAL_FAILURE(say(sentence));
    // Checked after the whole sentence and before the second tap: a "Working…" by now could only
    // come from the first tap.
    EXPECT_FALSE(sawStatus("Working…")) << "a tap stopped the dictation";
    ASSERT_TRUE(xdotool({ "key", "ctrl+shift+space" }));

    expectInserted(sentence);
}

TEST_F(DictationEndToEnd, ATerminalGetsTheSpeechThroughItsOwnPasteKeys)
{
    targetMustKeepFocus = false; // the terminal takes it
    QTemporaryDir folder;
    const QString typed = folder.filePath("typed");
    QProcess terminal;
    // Without -icanon the terminal's line discipline would hold the pasted text back until Enter,
    // and cat would see nothing. The redirection creates the file after stty has run, so the
    // file's existence, awaited below, also means that the mode is set.
    terminal.start(
        "lxterminal", { "--no-remote", "-e", "sh", "-c", QStringLiteral("stty -icanon; cat > '%1'").arg(typed) });
    ASSERT_TRUE(focusNewWindow(terminal.processId())) << "the terminal never got the focus";
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(typed); })) << "the terminal's shell never started";

    ASSERT_NO_FATAL_FAILURE(holdShortcutAndSay(sentence));
    // fieldChanges() knows the target app only, so the text is read from the file that cat fills.
    EXPECT_TRUE(waitUntil([&] { return isTranscriptOf(readFile(typed), sentence); }))
        << "terminal: " << readFile(typed).toStdString() << "\n"
        << app.transcript();
    EXPECT_TRUE(waitUntil([&] { return sawStatus("Inserted ✓"); })) << app.transcript();
    terminal.kill();
    terminal.waitForFinished();
}

TEST_F(DictationEndToEnd, CommandLineStartAndStopTypeTheSpeechAndLeaveTheMainWindowBehind)
{
    ASSERT_TRUE(dictationCommand("start"));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    EXPECT_TRUE(waitUntil([&] { return pillShown(); })) << "the pill did not show";
    ASSERT_NO_FATAL_FAILURE(say(sentence));
    ASSERT_TRUE(dictationCommand("stop"));

    expectInserted(sentence);
    // The command is a second launch of the same program; it must pass on its action without
    // asking the running app to show its main window.
    EXPECT_FALSE(app.saw("a later launch asks for the main window")) << app.transcript();
    // The target keeping the focus throughout is checked as every test ends.
}

TEST_F(DictationEndToEnd, EscapeWhileListeningHidesThePillAndSendsNothing)
{
    ASSERT_TRUE(xdotool({ "key", "ctrl+shift+space" }));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    ASSERT_TRUE(waitUntil([&] { return pillShown(); })) << "the pill did not show";
    ASSERT_NO_FATAL_FAILURE(say("this must not be sent"));
    ASSERT_TRUE(xdotool({ "key", "Escape" }));

    EXPECT_TRUE(waitUntil([&] { return pillHidden(); })) << "the pill stayed";
    // Once the app has cancelled, nothing of this dictation can be sent any more.
    ASSERT_TRUE(waitUntil([&] { return app.saw("dictation cancelled"); })) << app.transcript();
    // Proves that the service's log does record the app's requests; without that, the missing
    // transcription below would mean nothing.
    EXPECT_TRUE(service.saw("GET /v1/languages")) << "the service log misses the app's requests\n"
                                                  << service.transcript();
    EXPECT_FALSE(service.saw("/v1/transcribe")) << service.transcript();
    EXPECT_FALSE(sawStatus("Working…"));
    EXPECT_TRUE(fieldChanges().isEmpty()) << fieldChanges().join(" | ").toStdString();
}

} // namespace
