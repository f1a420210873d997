#include "src/app/Host.h"

#include "src/app/Logging.h"
#include "src/host/shortcuts/GlobalShortcutService.h"
#include "src/host/windows/WindowLabels.h"
#include "src/tray/ShowMain.h"
#include "src/tray/UpdateLabel.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace parlora::app {
namespace {

// The answer to later launches for callers on any thread: handed to the user-interface thread
// through the application object, which outlives the host, and dropped there once the host is gone.
std::function<void(LaunchRequest)> answerLaunchFromAnyThread(Host &host)
{
    return [host = QPointer<Host>(&host)](LaunchRequest request) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [host, request = std::move(request)] {
                if (host)
                    host->answerLaunch(request);
            },
            Qt::QueuedConnection);
    };
}

// The window table, with the main window hidden at start when `hideMain`, and the windows that
// must never take the focus unmanaged where the desktop needs that.
std::vector<host::WindowDefinition> windowsAtStart(bool hideMain, const platform::Desktop &desktop)
{
    std::vector<host::WindowDefinition> table = host::windowTable();
    for (host::WindowDefinition &definition : table) {
        if (hideMain && definition.label == host::mainWindowLabel)
            definition.visibleAtStart = false;
        definition.unmanaged = desktop.unmanagedUnfocusableWindows() && !definition.focusable && !definition.inTaskbar;
    }
    return table;
}

updater::InstallerFactory installerFactoryOrNone(
    std::function<Result<std::unique_ptr<updater::UpdateInstaller>, QString>(QThreadPool &)> factory,
    QThreadPool &blocking)
{
    if (factory)
        return [factory = std::move(factory), &blocking] { return factory(blocking); };
    return [] {
        return Result<std::unique_ptr<updater::UpdateInstaller>, QString>(
            err(QStringLiteral("this build has no update installer")));
    };
}

std::function<Result<Done, QString>()> restartOrNone(
    std::function<Result<Done, QString>(host::StateRegistry &)> restart, host::StateRegistry &state)
{
    if (!restart)
        return {};
    return [restart = std::move(restart), &state] { return restart(state); };
}

} // namespace

Result<std::unique_ptr<Host>, StartupStop> Host::start(StartupHooks hooks)
{
    if (!hooks.desktop)
        return err(StartupStop { 1, QStringLiteral("no desktop session was chosen") });
    std::unique_ptr<Host> host(new Host);
    // First, so that launches waiting since this one claimed the instance are answered soonest.
    if (hooks.serveLaterLaunches)
        hooks.serveLaterLaunches(host->m_state, answerLaunchFromAnyThread(*host));
    host->m_desktop = std::move(hooks.desktop);
    // The pill's controller registers its own shortcut.
    host->m_shortcuts = host::createGlobalShortcuts(*host->m_desktop);
    auto loginItems = host->m_desktop->createLoginItems();
    if (!loginItems)
        return err(StartupStop { 1, QStringLiteral("launch at login can't be set up: %1").arg(loginItems.error()) });
    host->m_loginItems = std::move(loginItems).value();
    host->m_paste
        = std::make_unique<paste::PasteService>(host->m_runtime.blocking(), paste::PasteKeyboard::of(*host->m_desktop));
    host->m_updates = std::make_unique<updater::UpdateService>(std::make_shared<updater::Pending>(),
        updater::UpdateServiceParts {
            .makeInstaller = installerFactoryOrNone(std::move(hooks.createUpdateInstaller), host->m_runtime.blocking()),
            .setLabel = [state = &host->m_state](const QString &text) { tray::setUpdateLabel(*state, text); },
            .restart = restartOrNone(std::move(hooks.restartAfterUpdate), host->m_state),
        });
    host->m_createPages = std::move(hooks.createPages);
    host->m_dictationAtStart = hooks.dictationAtStart;
    // Closing the main window leaves the program running in the tray; only Quit ends it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return host;
}

Host::~Host()
{
    // Before the runtime waits for blocking work: an installation waiting on a password prompt
    // would hold the program, and then restart it, after the user chose Quit.
    if (m_updates)
        m_updates->stop();
    // The views go first, while the pages' logic they bind to still exists.
    m_windows.destroyAll();
}

Result<Done, QString> Host::openWindows()
{
    const std::vector<host::WindowDefinition> table = windowsAtStart(m_dictationAtStart.has_value(), *m_desktop);
    if (auto created = m_windows.create(table, m_assets); !created)
        return created;
    for (const host::WindowDefinition &definition : table)
        m_windowEvents.attach(*m_windows.window(definition.label));
    if (m_createPages)
        m_pages = m_createPages(*this);

    auto tray = tray::Tray::create(m_state, m_assets.appIconPath(),
        tray::TrayActions {
            .showMain = [this] { showMain(); },
            .updateChosen = [this] { m_updates->trayClicked(); },
        });
    if (!tray)
        return err(tray.error());
    m_tray = std::move(tray).value();
    m_updates->start();
    qCInfo(lcApp) << "started";
    if (m_dictationAtStart)
        emit dictationRequested(*m_dictationAtStart);
    return Done {};
}

void Host::showMain()
{
    tray::showMain(m_windows.window(host::mainWindowLabel));
}

void Host::answerLaunch(const LaunchRequest &request)
{
    if (!request.dictation) {
        qCInfo(lcApp) << "a later launch asks for the main window";
        showMain();
        return;
    }
    qCInfo(lcApp) << "a later launch asks the dictation to" << dictationActionName(*request.dictation);
    emit dictationRequested(*request.dictation);
}

int run(StartupHooks hooks)
{
    auto started = Host::start(std::move(hooks));
    if (!started) {
        const StartupStop &stop = started.error();
        if (!stop.message.isEmpty())
            std::fprintf(stderr, "Parlora could not start: %s\n", qUtf8Printable(stop.message));
        return stop.exitStatus;
    }
    const std::unique_ptr<Host> host = std::move(started).value();
    QTimer::singleShot(0, host.get(), [&host] {
        if (auto opened = host->openWindows(); !opened) {
            std::fprintf(stderr, "Parlora could not start: %s\n", qUtf8Printable(opened.error()));
            QCoreApplication::exit(1);
        }
    });
    return QCoreApplication::exec();
}

Result<Done, QString> Host::copyText(const QString &text) const
{
    return m_desktop->appClip(PasteChord::CtrlV, {})->writeText(text);
}

} // namespace parlora::app
