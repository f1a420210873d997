// Dictation into a Wayland app on a headless sway (run through tests/env/sway-session.sh): the
// parlora app with its windows on XWayland, a native Wayland target with the focus, the dictation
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
        for (const char *tool : { "sway", "wl-copy", "wl-paste", "wtype", "swaymsg" }) {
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

    // A native Wayland client with the focus and our earlier clipboard text.
    void focusWaylandTarget()
    {
        QProcessEnvironment values = environment();
        values.insert("QT_QPA_PLATFORM", "wayland");
        target.setEnvironment(values);
        ASSERT_TRUE(target.start(FOCUS_TARGET, { "target" }));
        ASSERT_TRUE(waitUntil([] {
            return parlora::platform::wayland::focusedWindowClass() == "parlora_focus_target";
        })) << "the target never got the focus: "
            << target.transcript();
        ASSERT_TRUE(runTool("wl-copy", { earlierClipboard }));
        ASSERT_EQ(waylandClipboard(), earlierClipboard);
    }

    void dictateFromTheCommandLine()
    {
        ASSERT_TRUE(dictationCommand("start"));
        ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
        ASSERT_NO_FATAL_FAILURE(say(sentence));
        ASSERT_TRUE(dictationCommand("stop"));
    }
};

TEST_F(WaylandDictation, TheSpeechIsTypedIntoTheFocusedWaylandAppAndItsClipboardComesBack)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    ASSERT_NO_FATAL_FAILURE(focusWaylandTarget());
    ASSERT_NO_FATAL_FAILURE(dictateFromTheCommandLine());

    EXPECT_TRUE(waitUntil([&] {
        const QStringList changes = fieldChanges();
        return !changes.isEmpty() && hasMostWordsOf(changes.last(), sentence);
    })) << "field: "
        << fieldChanges().join(" | ").toStdString() << "\n"
        << app.transcript();
    EXPECT_TRUE(waitUntil([&] { return sawStatus("Inserted ✓"); })) << app.transcript();
    EXPECT_TRUE(waitUntil([] { return waylandClipboard() == earlierClipboard; }))
        << "clipboard: " << waylandClipboard().value_or("(none)").toStdString();
    EXPECT_EQ(parlora::platform::wayland::focusedWindowClass(), "parlora_focus_target");
}

TEST_F(WaylandDictation, WithoutAKeyboardToolTheTextStaysOnTheClipboard)
{
    // Parlora's PATH holds wl-clipboard and swaymsg, but neither wtype nor ydotool.
    const QString bin = home.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    for (const char *tool : { "wl-copy", "wl-paste", "swaymsg" })
        ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(tool), bin + "/" + tool));
    ASSERT_NO_FATAL_FAILURE(startApp(QProcessEnvironment { [&] {
        QProcessEnvironment values;
        values.insert("PATH", bin);
        return values;
    }() }));
    ASSERT_NO_FATAL_FAILURE(focusWaylandTarget());
    ASSERT_NO_FATAL_FAILURE(dictateFromTheCommandLine());

    EXPECT_TRUE(waitUntil([&] { return sawStatus("Copied — press Ctrl+V"); })) << app.transcript();
    const std::optional<QString> clipboard = waylandClipboard();
    EXPECT_TRUE(clipboard && hasMostWordsOf(*clipboard, sentence)) << clipboard.value_or("(none)").toStdString();
    EXPECT_TRUE(fieldChanges().isEmpty()) << fieldChanges().join(" | ").toStdString();
}

} // namespace
