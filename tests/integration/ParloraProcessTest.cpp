/*
 * Runs the built executable on a real X11 desktop and checks its windows, its lifetime and its
 * exit status from outside, through window queries and xdotool input. Each test calls start()
 * first, which launches the process in a temporary home and stores the main window's id in m_main;
 * the later steps rely on that id and on the window having the focus. Window changes happen in
 * other processes, so they are polled for with waitUntil instead of being read once. A running
 * window manager is needed, since it gives the focus and turns Alt+F4 into a close request.
 */
#include "tests/support/Await.h"
#include "tests/support/DesktopTools.h"
#include "tests/support/QtPrinters.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace parlora::test;

namespace {

// Main and pill carry the same title, so the size tells them apart. The match is exact: a change
// of the main window's size has to be made here too.
bool isMain(XWindow window)
{
    return windowGeometry(window).size() == QSize(420, 720);
}

// The parlora executable, started as a user starts it.
class ParloraProcess : public ::testing::Test
{
protected:
    // Also runs after a failed assertion, so no process outlives its test. Waiting after kill()
    // matters because the next test starts the same executable again.
    void TearDown() override
    {
        for (QProcess *process : { &m_parlora, &m_trayHost }) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // Starts Parlora and waits for its main window to have the focus.
    void start()
    {
        m_parlora.setProcessChannelMode(QProcess::ForwardedChannels);
        // Its own home, so that the user's settings and autostart entry stay untouched.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        // These variables take precedence over the paths derived from HOME, so leaving them set
        // would lead back to the user's real directories.
        environment.remove("XDG_CONFIG_HOME");
        environment.remove("XDG_DATA_HOME");
        m_parlora.setProcessEnvironment(environment);
        m_parlora.start(PARLORA_EXECUTABLE);
        ASSERT_TRUE(m_parlora.waitForStarted());
        ASSERT_TRUE(waitUntil([this] {
            // Looked up afresh on every poll: m_main goes back to 0 while no window has the right
            // title and size, so a stale id is never waited on.
            const auto windows = visibleWindows(m_parlora.processId(), "^Parlora$");
            const auto main = std::find_if(windows.begin(), windows.end(), isMain);
            m_main = main == windows.end() ? 0 : *main;
            return m_main != 0 && focusedWindow() == m_main;
        }));
    }

    // The keys go to whichever window has the focus, so main must have it, as start() leaves it.
    // Waiting until main is gone keeps a later check for its return from passing on the old state.
    void closeMainWithTheWindowManager()
    {
        ASSERT_TRUE(runTool("xdotool", { "key", "alt+F4" }));
        ASSERT_TRUE(waitUntil([this] { return !isViewable(m_main); }));
    }

    // Declared before the processes, so it is destroyed after them and the home isn't removed
    // while they may still use it.
    QTemporaryDir m_home;
    QProcess m_parlora;
    QProcess m_trayHost;
    XWindow m_main = 0;
};

} // namespace

TEST_F(ParloraProcess, StartsWithMainShownAndFocusedAndThePillHiddenEvenWithoutATray)
{
    start();
    EXPECT_EQ(visibleWindows(m_parlora.processId(), "^Parlora$"), QList<XWindow> { m_main });

    // The pill is created right after the main window has been shown.
    XWindow pill = 0;
    ASSERT_TRUE(waitUntil([&] {
        // Searches hidden windows too, as the pill isn't expected among the visible ones.
        for (const XWindow window : allWindows(m_parlora.processId(), "^Parlora$")) {
            if (windowGeometry(window).size() == QSize(240, 56))
                pill = window;
        }
        return pill != 0;
    })) << "no pill window";
    EXPECT_FALSE(isViewable(pill));
}

TEST_F(ParloraProcess, ClosingMainHidesItAndTheProcessLivesOn)
{
    start();
    closeMainWithTheWindowManager();
    EXPECT_EQ(m_parlora.state(), QProcess::Running);
    // The same window id must still exist: a window closed and created anew would have another
    // one.
    EXPECT_TRUE(allWindows(m_parlora.processId(), "^Parlora$").contains(m_main)) << "the window was destroyed";
}

TEST_F(ParloraProcess, ALaterLaunchHandsOverWithoutADisplayAndTheRunningCopyShowsMain)
{
    start();
    closeMainWithTheWindowManager();

    // Without a display to reach, a launch that opened one first would fail.
    QProcess later;
    later.setProcessChannelMode(QProcess::ForwardedChannels);
    // Copies the first launch's environment, so both share the temporary home and differ only in
    // the display settings.
    QProcessEnvironment environment = m_parlora.processEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // Forces the platform plugin that needs an X display, so Qt can't fall back to one that would
    // start without it.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    later.setProcessEnvironment(environment);
    later.start(PARLORA_EXECUTABLE, {});
    ASSERT_TRUE(waitUntil([&] { return later.state() == QProcess::NotRunning; }));
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0);

    EXPECT_TRUE(waitUntil([this] { return isViewable(m_main) && focusedWindow() == m_main; }));
    EXPECT_EQ(m_parlora.state(), QProcess::Running);
}

TEST_F(ParloraProcess, TrayIconShowsMainOnALeftClickAndItsMenuQuitsWithStatusZero)
{
    m_trayHost.start("trayer", { "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32" });
    ASSERT_TRUE(m_trayHost.waitForStarted());
    start();

    // The icon docks whenever the tray host is ready, before or after Parlora starts.
    XWindow icon = 0;
    ASSERT_TRUE(waitUntil([&] {
        // The icon is the process's visible window at most 64 pixels wide, which main at 420 and
        // the pill at 240 can't be.
        for (const XWindow window : visibleWindows(m_parlora.processId()))
            icon = windowGeometry(window).width() <= 64 ? window : icon;
        return icon != 0;
    }));

    closeMainWithTheWindowManager();
    ASSERT_TRUE(runTool("xdotool", { "mousemove", "--window", QString::number(icon), "8", "8", "click", "1" }));
    ASSERT_TRUE(waitUntil([this] { return isViewable(m_main) && focusedWindow() == m_main; }));

    // Counted after main is back on screen, so that one more visible window means the menu and not
    // main reappearing.
    const auto before = visibleWindows(m_parlora.processId()).size();
    ASSERT_TRUE(runTool("xdotool", { "mousemove", "--window", QString::number(icon), "8", "8", "click", "3" }));
    ASSERT_TRUE(waitUntil([&] { return visibleWindows(m_parlora.processId()).size() > before; })) << "no menu";
    // The last item of the menu: "Quit Parlora".
    ASSERT_TRUE(runTool("xdotool", { "key", "Up", "Return" }));
    // Quitting has to come from the menu alone; TearDown kills only a process that is still
    // running.
    ASSERT_TRUE(m_parlora.waitForFinished(20000));
    EXPECT_EQ(m_parlora.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_parlora.exitCode(), 0);
}
