/*
 * Starts the real host on an X11 test display and checks its windows, tray, login items, later
 * launches and updates, often by asking the X server instead of Qt. SetUp starts a host with empty
 * hooks; a test that needs its own pages, installer, restart or launch listener drops that host
 * and calls `open` again with StartupHooks of its own. The window manager and other threads answer
 * in their own time, so most checks wait for a state instead of reading it once.
 */
#include "app/PillWindowHost.h"
#include "app/Windows.h"
#include "src/app/Host.h"
#include "src/host/windows/WindowLabels.h"
#include "src/platform/Appearance.h"
#include "src/platform/LoginItems.h"
#include "src/platform/x11/X11Desktop.h"
#include "src/tray/UpdateItem.h"
#include "src/tray/UpdateLabel.h"
#include "tests/support/Await.h"
#include "tests/support/DesktopTools.h"
#include "tests/support/QtPrinters.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/core/service/NetworkTransport.h"
#include "ui/core/settings/SettingsStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickView>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace parlora;
using namespace parlora::app;
using namespace parlora::test;

namespace {

// On the X11 platform Qt's window id is the X window id. winId() creates the native window if
// there is none yet, so a pill that was never shown has one too.
XWindow xWindow(const QWindow &window)
{
    return static_cast<XWindow>(window.winId());
}

// The host of one test, started as the program starts it, with its windows open.
class HostWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Launch-at-login entries go to a folder of the test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        open({});
    }

    // The main window is hidden at start when the launch asks for a dictation action.
    void open(StartupHooks hooks)
    {
        // Has to be read here, because `hooks` is moved into Host::start below.
        const bool mainAtStart = !hooks.dictationAtStart;
        if (!hooks.desktop)
            hooks.desktop = platform::createX11Desktop();
        auto started = Host::start(std::move(hooks));
        // A failure ends only this function. When SetUp made the call, GoogleTest then skips the
        // test body.
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
        m_host = std::move(started).value();
        const auto opened = m_host->openWindows();
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        m_main = m_host->windows().window(host::mainWindowLabel);
        m_pill = m_host->windows().window(host::pillWindowLabel);
        if (mainAtStart) {
            // Tests thus begin with the focus on main, and a later change of focus can be put down
            // to their own steps.
            ASSERT_TRUE(waitUntil([this] { return focusedWindow() == xWindow(*m_main); }));
        }
    }

    // Pages that note the dictation actions the host asks for.
    std::function<std::vector<std::unique_ptr<QObject>>(Host &)> pillHearingActions()
    {
        // Connects to the host itself and returns an empty list, so the host gets no page objects.
        // The connection ends with the host, while the noted actions stay in the fixture for the
        // checks.
        return [this](Host &host) {
            QObject::connect(&host, &Host::dictationRequested,
                [this](DictationAction action) { m_heardActions.append(dictationActionName(action)); });
            return std::vector<std::unique_ptr<QObject>>();
        };
    }

    // Declared before m_host and therefore destroyed after it: the folder still exists while the
    // host shuts down.
    QTemporaryDir m_config;
    std::unique_ptr<Host> m_host;
    // Looked up by each `open`. Between m_host.reset() and the next `open` this pointer and m_pill
    // mustn't be used.
    QQuickView *m_main = nullptr;
    QQuickView *m_pill = nullptr;
    QStringList m_heardActions;
};

// The feed offers 0.3.0 and its installation succeeds.
class InstallerFinding030 final : public updater::UpdateInstaller
{
public:
    // Answers before it returns, so the update tests need neither a network nor a wait for the
    // feed.
    void check(Callback<std::optional<updater::UpdateRecord>, QString> done) override
    {
        updater::UpdateRecord record;
        record.version = "0.3.0";
        done(std::optional(record));
    }
    // Reports success without installing anything, which lets the update go on to the restart
    // hook.
    void install(const updater::UpdateRecord &, Callback<Done, QString> done) override { done(Done {}); }
};

} // namespace

TEST_F(HostWindows, OpensMainShownAndFocusedAndThePillHiddenAsTheWindowTableSays)
{
    EXPECT_TRUE(m_main->isVisible());
    EXPECT_EQ(m_main->size(), QSize(420, 720));
    EXPECT_EQ(m_main->title(), "Parlora");
    // The mask picks out three flags, none of which main may have; its other flags aren't judged.
    EXPECT_EQ(m_main->flags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
        Qt::WindowFlags());
    EXPECT_NE(m_main->minimumSize(), m_main->maximumSize()) << "main must be resizable";

    EXPECT_FALSE(m_pill->isVisible());
    EXPECT_EQ(m_pill->size(), QSize(240, 56));
    // Compared as a whole, unlike main's flags, so one flag too many fails as well.
    EXPECT_EQ(
        m_pill->flags(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(m_pill->color(), QColor(Qt::transparent));
    EXPECT_EQ(m_pill->minimumSize(), m_pill->maximumSize()) << "the pill must not be resizable";
}

TEST_F(HostWindows, ShowingThePillPlacesItAndLeavesTheFocusWithTheOtherApplicationAndStaysAboveIt)
{
    QProcess other;
    other.start(FOCUS_TARGET, { "another application" });
    ASSERT_TRUE(other.waitForStarted());
    // The other window must hold the focus before the pill appears, or the later check that it
    // still does would prove nothing.
    const std::optional<XWindow> focused = focusNewWindow(other.processId(), "^another application$");
    ASSERT_TRUE(focused);
    const XWindow otherWindow = *focused;

    PillWindowHost pill(*m_host);
    const auto shown = await<Done, HostError>([&](Callback<Done, HostError> done) { pill.show(std::move(done)); });
    ASSERT_TRUE(shown.ok()) << shown.error().message.toStdString();
    ASSERT_TRUE(waitUntil([&] { return isViewable(xWindow(*m_pill)); }));
    // Centred above the bottom edge of the 1920x1080 test display.
    EXPECT_EQ(windowGeometry(xWindow(*m_pill)), QRect(840, 944, 240, 56));
    // Reads the property from the X server, which shows what the window manager made of the
    // stay-on-top hint. If the tool fails, the text is empty and the next check fails.
    const QString state = runTool("xprop", { "-id", QString::number(xWindow(*m_pill)), "_NET_WM_STATE" }).value_or("");
    EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.toStdString();
    EXPECT_EQ(focusedWindow(), otherWindow);

    pill.hide();
    EXPECT_TRUE(waitUntil([&] { return !isViewable(xWindow(*m_pill)); }));
    other.kill();
    other.waitForFinished();
}

TEST_F(HostWindows, TellsThePillThePrimaryMonitorAndItsOuterSizeInPhysicalPixels)
{
    const host::QuickWindows &windows = m_host->windows();
    const std::optional<host::Monitor> monitor = windows.primaryMonitor();
    ASSERT_TRUE(monitor.has_value());
    EXPECT_EQ(monitor->position, QPoint(0, 0));
    EXPECT_EQ(monitor->size, QSize(1920, 1080)); // the test display
    EXPECT_EQ(monitor->scaleFactor, 1.0);
    ASSERT_TRUE(windows.outerSize(host::pillWindowLabel).ok());
    // With a scale factor of 1.0 and no frame, the outer size in physical pixels equals the size
    // Qt reports.
    EXPECT_EQ(windows.outerSize(host::pillWindowLabel).value(), QSize(240, 56));
}

TEST_F(HostWindows, ClosingMainOnlyHidesItAndShowMainWindowBringsItBack)
{
    m_main->close();
    ASSERT_TRUE(waitUntil([&] { return !isViewable(xWindow(*m_main)); }));
    // The same pointer that `open` stored: closing has to keep the window, not lead to a new one.
    EXPECT_EQ(m_host->windows().window(host::mainWindowLabel), m_main) << "the window was destroyed";

    // The temporary is gone at the end of this statement, so the window's return can't depend on
    // it living on.
    PillWindowHost(*m_host).openMain();
    EXPECT_TRUE(waitUntil([&] { return isViewable(xWindow(*m_main)) && focusedWindow() == xWindow(*m_main); }));
}

TEST_F(HostWindows, ShowMainWindowRestoresAMinimisedMainAndFocusesIt)
{
    // Minimised by the window manager (Qt may not learn of it) and by Qt itself.
    const std::vector<std::function<void()>> minimisers {
        [this] {
            runTool("xdotool", { "windowminimize", QString::number(xWindow(*m_main)) });
        },
        [this] { m_main->showMinimized(); },
    };
    // Both rounds use the same window. The last wait of a round lets Qt catch up, so that the next
    // one starts from a restored window in Qt's eyes too.
    for (const auto &minimise : minimisers) {
        // Starts at 0 for each way of minimising: the first poll asks at once, then polls 20, 40
        // and so on ask again.
        int polls = 0;
        ASSERT_TRUE(waitUntil([&] {
            // A request made before the window manager has taken the window on is lost: ask again.
            if (polls++ % 20 == 0)
                minimise();
            return !isViewable(xWindow(*m_main));
        }));

        PillWindowHost(*m_host).openMain();
        EXPECT_TRUE(waitUntil([&] { return isViewable(xWindow(*m_main)) && focusedWindow() == xWindow(*m_main); }));
        // Qt learns the window manager's view of the window from a property change that may come
        // after the window is back.
        EXPECT_TRUE(waitUntil([&] { return !m_main->windowStates().testFlag(Qt::WindowMinimized); }));
    }
}

TEST_F(HostWindows, TrayHasTheThreeItemsInOrderAndRegistersTheUpdateItem)
{
    const tray::Tray *tray = m_host->tray();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->icon().toolTip(), "Parlora");
    EXPECT_FALSE(tray->icon().icon().isNull());

    QStringList items;
    for (const QAction *action : tray->menu().actions()) {
        // Name and text in one string, so a single comparison below covers identity, wording and
        // order.
        items << action->objectName() + '=' + action->text();
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isSeparator());
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    EXPECT_EQ(items, QStringList({ "open=Open Parlora", "update=Check for updates", "quit=Quit Parlora" }));

    const auto updateItem = m_host->state().get<tray::UpdateItem>();
    ASSERT_NE(updateItem, nullptr);
    // It must be the very action in the menu, because setUpdateLabel gets only the registry and
    // finds the item through it.
    EXPECT_EQ(updateItem->action.data(), tray->menu().actions().at(1));
}

TEST_F(HostWindows, SetUpdateLabelChangesTheItemFromAnyThread)
{
    const QAction *update = m_host->tray()->menu().actions().at(1);
    tray::setUpdateLabel(m_host->state(), "Parlora is up to date");
    EXPECT_EQ(update->text(), "Parlora is up to date") << "on the user-interface thread it runs at once";

    bool changedBeforeReturning = false;
    // Reads the text right after the call, on the checker's thread. Had the change only been
    // queued, the old text would still be there, so true means that the call waits for the change.
    std::unique_ptr<QThread> checker(QThread::create([&] {
        tray::setUpdateLabel(m_host->state(), "Update to 0.3.0 and restart");
        changedBeforeReturning = update->text() == "Update to 0.3.0 and restart";
    }));
    checker->start();
    // A plain wait() would block the user-interface thread, where the label has to change while
    // the checker waits for it, and neither would go on.
    ASSERT_TRUE(waitUntil([&] { return checker->isFinished(); }));
    EXPECT_TRUE(changedBeforeReturning);

    // A registry without an update item: the call has to return without effect instead of failing.
    host::StateRegistry noTrayYet;
    tray::setUpdateLabel(noTrayYet, "Checking for updates…");
    EXPECT_EQ(update->text(), "Update to 0.3.0 and restart") << "only the tray of the registry given is touched";
}

TEST(HostStartup, FailsWithAMessageWhenLaunchAtLoginCantBeSetUp)
{
    // The X11 session, but for an executable whose path can't be resolved.
    class Unresolved final : public platform::Desktop
    {
    public:
        bool macKeyNames() const override { return false; }
        bool unmanagedUnfocusableWindows() const override { return false; }
        std::unique_ptr<platform::GlobalHotkeys> createGlobalHotkeys() const override
        {
            return m_x11->createGlobalHotkeys();
        }
        PasteChord focusedPasteChord() const override { return PasteChord::CtrlV; }
        Result<Done, HostError> pressPasteKeys(PasteChord chord) const override { return m_x11->pressPasteKeys(chord); }
        std::unique_ptr<platform::AppClip> appClip(PasteChord chord, std::stop_token closing) const override
        {
            return m_x11->appClip(chord, std::move(closing));
        }
        // The one answer that makes start-up fail. Hotkeys, pasting and the app clip go to a real
        // X11 desktop, so they give no other reason to fail.
        Result<std::unique_ptr<platform::LoginItems>, QString> createLoginItems() const override
        {
            return err(QStringLiteral("the executable's path can't be resolved"));
        }

    private:
        std::unique_ptr<platform::Desktop> m_x11 = platform::createX11Desktop();
    };
    auto started = Host::start(StartupHooks {
        .desktop = std::make_unique<Unresolved>(),
        .serveLaterLaunches = {},
        .createPages = {},
        .createUpdateInstaller = {},
        .restartAfterUpdate = {},
    });
    ASSERT_FALSE(started.ok());
    // A status of 0 would tell whoever launched the program that all went well.
    EXPECT_NE(started.error().exitStatus, 0);
    // The host puts its own words before the text the desktop returned.
    EXPECT_EQ(started.error().message, "launch at login can't be set up: the executable's path can't be resolved");
}

TEST_F(HostWindows, GivesTheGuardAShowMainForLaterLaunchesAndTheMainWindowItsLoginItems)
{
    std::function<void(LaunchRequest)> answerLaunch;
    // `open` starts the new host before it assigns m_host, so without this reset two hosts would
    // exist at once.
    m_host.reset();
    open(StartupHooks {
        .desktop = {},
        .serveLaterLaunches
        = [&](host::StateRegistry &, std::function<void(LaunchRequest)> answer) { answerLaunch = std::move(answer); },
        .createPages = {},
        .createUpdateInstaller = {},
        .restartAfterUpdate = {},
    });

    // Main has to be hidden first, or its being visible later would say nothing about the answer
    // to the launch.
    m_main->close();
    ASSERT_TRUE(waitUntil([&] { return !m_main->isVisible(); }));
    // The answer is called on another thread, so the host itself has to bring the request to the
    // user-interface thread. The empty LaunchRequest names no dictation action and therefore
    // brings main up.
    std::unique_ptr<QThread> listener(QThread::create(answerLaunch, LaunchRequest {}));
    listener->start();
    EXPECT_TRUE(waitUntil([&] { return isViewable(xWindow(*m_main)) && focusedWindow() == xWindow(*m_main); }));
    // Destroying a QThread that still runs aborts the program.
    listener->wait();

    // The login-items service made at start-up writes the real autostart entry.
    const platform::LoginItems *loginItems = &m_host->loginItems();
    ASSERT_TRUE(loginItems->status().ok()) << loginItems->status().error().toStdString();
    // False at first, because the configuration folder is new for this test.
    EXPECT_FALSE(loginItems->status().value());
    ASSERT_TRUE(loginItems->enable().ok());
    EXPECT_TRUE(QFile::exists(m_config.path() + "/autostart/Parlora.desktop"));
    EXPECT_TRUE(loginItems->status().value());
}

TEST_F(HostWindows, ALaterLaunchsDictationActionGoesToThePillAndLeavesTheMainWindowHidden)
{
    std::function<void(LaunchRequest)> answerLaunch;
    m_host.reset();
    open(StartupHooks {
        .desktop = {},
        .serveLaterLaunches
        = [&](host::StateRegistry &, std::function<void(LaunchRequest)> answer) { answerLaunch = std::move(answer); },
        .createPages = pillHearingActions(),
        .createUpdateInstaller = {},
        .restartAfterUpdate = {},
    });
    m_main->close();
    ASSERT_TRUE(waitUntil([&] { return !m_main->isVisible(); }));

    std::unique_ptr<QThread> listener(
        QThread::create(answerLaunch, LaunchRequest { LaunchRequest::Action::Run, {}, DictationAction::Stop }));
    listener->start();
    // The list must hold this one action and nothing else.
    EXPECT_TRUE(waitUntil([&] { return m_heardActions == QStringList { "stop" }; }))
        << m_heardActions.join(' ').toStdString();
    listener->wait();
    // Read once the action has arrived and the listener has ended. Main was closed above, so being
    // visible now would mean that the launch had shown it.
    EXPECT_FALSE(m_main->isVisible());
}

TEST_F(HostWindows, ADictationActionAskedAtStartComesOnceThePagesListenAndTheMainWindowStaysHidden)
{
    m_host.reset();
    // With dictationAtStart set, `open` skips its wait for main to take the focus, which would
    // time out here.
    open(StartupHooks {
        .desktop = {},
        .serveLaterLaunches = {},
        .createPages = pillHearingActions(),
        .createUpdateInstaller = {},
        .restartAfterUpdate = {},
        .dictationAtStart = DictationAction::Start,
    });

    // The listener is connected only when the host creates its pages. An action sent before that
    // would be lost, and this wait would time out.
    EXPECT_TRUE(waitUntil([&] { return m_heardActions == QStringList { "start" }; }))
        << m_heardActions.join(' ').toStdString();
    EXPECT_FALSE(m_main->isVisible());
}

TEST_F(HostWindows, TheUpdateItemChecksAndInstallsWithTheInstallerGivenAtStartUp)
{
    int restarts = 0;
    m_host.reset();
    open(StartupHooks {
        .desktop = {},
        .serveLaterLaunches = {},
        .createPages = {},
        .createUpdateInstaller = [](QThreadPool &) -> Result<std::unique_ptr<updater::UpdateInstaller>, QString> {
            return std::unique_ptr<updater::UpdateInstaller>(std::make_unique<InstallerFinding030>());
        },
        .restartAfterUpdate = [&](host::StateRegistry &) -> Result<Done, QString> {
            ++restarts;
            return Done {};
        },
    });
    // Index 1 is the update item, in the order the tray test checks.
    QAction *update = m_host->tray()->menu().actions().at(1);
    QString announced;
    QObject::connect(&m_host->updates(), &updater::UpdateService::updateAvailable,
        [&](const QString &version) { announced = version; });

    // The same item serves both steps: this first trigger checks, and the second one, with a
    // version pending, installs and restarts.
    update->trigger();
    ASSERT_TRUE(waitUntil([&] { return update->text() == "Update to 0.3.0 and restart"; }));
    // The signal gets a wait of its own, so the test doesn't rely on it coming before the label
    // changes.
    EXPECT_TRUE(waitUntil([&] { return announced == "0.3.0"; }));
    EXPECT_EQ(m_host->updates().pendingVersion(), "0.3.0");

    update->trigger();
    ASSERT_TRUE(waitUntil([&] { return restarts == 1; }));
    // The hook only counts, so the process lives on and the label set during the update can still
    // be read.
    EXPECT_EQ(update->text(), "Updating Parlora\u2026");
}

TEST_F(HostWindows, WithoutAnInstallerTheUpdateItemCannotCheck)
{
    // The host from SetUp has no createUpdateInstaller. Its item can still be triggered, and the
    // failure shows up as the item's text.
    QAction *update = m_host->tray()->menu().actions().at(1);
    update->trigger();
    EXPECT_TRUE(waitUntil([&] { return update->text() == "Couldn't check for updates"; }));
}

TEST_F(HostWindows, TheWindowsLogicEndsWithoutItsViewsReadingWhatIsGone)
{
    // The test owns the store, the kept clips and the appearance that the pages are given. They
    // have to outlive the host, which is reset below while they still exist.
    SettingsStore store(m_config.path() + "/settings.json");
    KeptClipStore keptClips(m_config.path() + "/kept-clips");
    const auto appearance = platform::createAppearanceSource();
    m_host.reset();
    open(StartupHooks {
        .desktop = {},
        .serveLaterLaunches = {},
        .createPages =
            [&](Host &host) {
                std::vector<std::unique_ptr<QObject>> pages;
                pages.push_back(std::make_unique<Windows>(
                    host, Windows::Shared { store, keptClips, std::make_shared<NetworkTransport>(), *appearance }));
                return pages;
            },
        .createUpdateInstaller = {},
        .restartAfterUpdate = {},
    });
    // Lets the event loop run, so that the views are up and at work before they are torn down.
    test::runFor(std::chrono::milliseconds(200));

    // A message handler is a plain function pointer, so the lambda can't capture and reaches only
    // a static variable. Being static, the list also has to be cleared for a repeated run.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
              if (type == QtWarningMsg)
                  warnings.append(message);
          });
    // The handler is in place for this reset only, so warnings from start-up don't count.
    m_host.reset();
    qInstallMessageHandler(previous);
    // QML reports reading a property of an object that is gone as a TypeError warning. Other
    // warnings don't fail the test.
    EXPECT_TRUE(warnings.filter("TypeError").isEmpty()) << warnings.join('\n').toStdString();
}
