// Dictation into a Wayland app on a headless sway (run through tests/env/sway-session.sh): the
// parlora app with its windows on XWayland, a native Wayland terminal (foot) with the focus, the dictation
// started and stopped from the command line, and the text typed with wl-clipboard and wtype.
#include "src/platform/wayland/FocusedWindowClass.h"
#include "tests/e2e/SignedInDictation.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

const QString earlierClipboard = QStringLiteral("copied before the dictation");

std::optional<QString> waylandClipboard()
{
    return runTool("wl-paste", { "--no-newline" });
}

class WaylandDictation : public SignedInDictation
{
protected:
    void SetUp() override
    {
        for (const char *tool : { "sway", "foot", "wl-copy", "wl-paste", "wtype", "swaymsg" }) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
        }
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            << "no Wayland session: run the test through tests/env/sway-session.sh";
        // Parlora must choose XWayland itself; the test session's choice is for the test.
        qunsetenv("QT_QPA_PLATFORM");
        ASSERT_TRUE(home.isValid());
        ASSERT_NO_FATAL_FAILURE(startService());
        ASSERT_NO_FATAL_FAILURE(signIn());
    }

    // A native Wayland terminal with the focus and our earlier clipboard text; what it gets typed
    // goes to typedFile().
    void focusWaylandTerminal()
    {
        // The main window takes the focus when it maps, so the terminal must come after it.
        ASSERT_TRUE(waitUntil([] { return parlora::platform::wayland::focusedWindowClass() == "Parlora"; }))
            << "the main window never showed";
        target.setEnvironment(environment());
        ASSERT_TRUE(target.start("foot", { "sh", "-c", QStringLiteral("stty -icanon; cat > '%1'").arg(typedFile()) }));
        ASSERT_TRUE(waitUntil([] { return parlora::platform::wayland::focusedWindowClass() == "foot"; }))
            << "the terminal never got the focus: " << target.transcript();
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(typedFile()); })) << "the terminal's shell never started";
        ASSERT_TRUE(runTool("wl-copy", { earlierClipboard }));
        ASSERT_EQ(waylandClipboard(), earlierClipboard);
    }

    QString typedFile() const { return home.filePath("typed"); }
    QString typed() const { return readFile(typedFile()); }

    void dictateFromTheCommandLine()
    {
        ASSERT_TRUE(dictationCommand("start"));
        ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
        ASSERT_NO_FATAL_FAILURE(say(sentence));
        ASSERT_TRUE(dictationCommand("stop"));
    }
};

TEST_F(WaylandDictation, TheSpeechIsTypedIntoTheFocusedWaylandTerminalAndItsClipboardComesBack)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    ASSERT_NO_FATAL_FAILURE(focusWaylandTerminal());
    ASSERT_NO_FATAL_FAILURE(dictateFromTheCommandLine());

    // Only Ctrl+Shift+V, the chord sway's focused window asks for, pastes there.
    EXPECT_TRUE(waitUntil([&] { return isTranscriptOf(typed(), sentence); }))
        << "terminal: " << typed().toStdString() << "\n"
        << app.transcript();
    EXPECT_TRUE(waitUntil([&] { return sawStatus("Inserted ✓"); })) << app.transcript();
    EXPECT_TRUE(waitUntil([] { return waylandClipboard() == earlierClipboard; }))
        << "clipboard: " << waylandClipboard().value_or("(none)").toStdString();
    EXPECT_EQ(parlora::platform::wayland::focusedWindowClass(), "foot");
}

TEST_F(WaylandDictation, WhenTheKeyboardToolFailsTheTextStaysOnTheClipboard)
{
    // A wtype that fails as on a compositor without its protocol (GNOME, KDE); no ydotool daemon.
    const QString bin = home.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile wtype(bin + "/wtype");
    ASSERT_TRUE(wtype.open(QIODevice::WriteOnly));
    wtype.write("#!/bin/sh\necho 'Compositor does not support the virtual keyboard protocol' >&2\nexit 1\n");
    wtype.close();
    ASSERT_TRUE(wtype.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_NO_FATAL_FAILURE(startApp(QProcessEnvironment { [&] {
        QProcessEnvironment values;
        values.insert("PATH", bin + ":" + qEnvironmentVariable("PATH"));
        return values;
    }() }));
    ASSERT_NO_FATAL_FAILURE(focusWaylandTerminal());
    ASSERT_NO_FATAL_FAILURE(dictateFromTheCommandLine());

    EXPECT_TRUE(waitUntil([&] { return sawStatus("Copied — press Ctrl+Shift+V"); })) << app.transcript();
    const std::optional<QString> clipboard = waylandClipboard();
    EXPECT_TRUE(clipboard && isTranscriptOf(*clipboard, sentence)) << clipboard.value_or("(none)").toStdString();
    EXPECT_EQ(typed(), QString());
}

} // namespace
