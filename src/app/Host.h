#pragma once

#include "base/Result.h"
#include "src/app/AsyncRuntime.h"
#include "src/app/CommandLine.h"
#include "src/app/WindowEventHandler.h"
#include "src/host/shortcuts/GlobalShortcuts.h"
#include "src/host/state/StateRegistry.h"
#include "src/host/windows/AssetSet.h"
#include "src/host/windows/QuickWindows.h"
#include "src/paste/PasteService.h"
#include "src/platform/LoginItems.h"
#include "src/tray/Tray.h"
#include "src/updater/UpdateService.h"

#include <QObject>

#include <functional>
#include <memory>

namespace parlora::app {

// The host services that start-up takes from elsewhere, in the order it sets them up.
struct StartupHooks {
    // The backends of the desktop session, chosen by the caller.
    std::unique_ptr<platform::Desktop> desktop;
    // Serving later launches, set up before anything else exists. The launch was claimed as the
    // running copy before the application opened the display, since a later launch must end
    // without one. It gets the answer to a later launch's request (callable from any thread) and
    // may register its guard in the state registry. Unset: later launches are not served.
    std::function<void(host::StateRegistry &state, std::function<void(LaunchRequest)> answerLaunch)> serveLaterLaunches;
    // The pages' logic, made once the windows exist; the host keeps them until it ends, before
    // the windows.
    std::function<std::vector<std::unique_ptr<QObject>>(class Host &host)> createPages;
    // The update installer, made afresh for each check and installation; its blocking work goes
    // to `blocking`. Unset: every check fails with a text saying that this build has none.
    std::function<Result<std::unique_ptr<updater::UpdateInstaller>, QString>(QThreadPool &blocking)>
        createUpdateInstaller;
    // Starts the installed new version in place of this process, after a successful update; it
    // releases the single-instance guard registered in `state` first, or the new copy would hand
    // its launch to this one, and takes it back when the new copy cannot be started.
    std::function<Result<Done, QString>(host::StateRegistry &state)> restartAfterUpdate;
    // What this launch's own command line asks of the dictation, done once the pages are ready.
    // The main window then starts hidden, so that the focus stays in the app the user works in.
    std::optional<DictationAction> dictationAtStart {};
};

// Why start-up ended the process early: its exit status and a message for standard error.
struct StartupStop {
    int exitStatus = 1;
    QString message;
};

// The native host: the one object that owns the windows, the tray and the services their pages
// call, for the whole process. Used on the user-interface thread.
class Host : public QObject
{
    Q_OBJECT

public:
    // Start-up before the event loop: the services in their fixed order, the single-instance guard
    // first. No window or tray exists yet.
    static Result<std::unique_ptr<Host>, StartupStop> start(StartupHooks hooks);
    ~Host() override;

    // Start-up once the event loop runs: the windows in their order (`main` shown and focused,
    // `pill` hidden), their pages, then the tray. A failure is fatal.
    Result<Done, QString> openWindows();

    // show_main, on the user-interface thread.
    void showMain();
    // A later launch's request, on the user-interface thread: a dictation action goes to the pill
    // and leaves the focus alone; anything else shows the main window.
    void answerLaunch(const LaunchRequest &request);

    // The services the windows' hosts call.
    host::StateRegistry &state() { return m_state; }
    host::QuickWindows &windows() { return m_windows; }
    host::GlobalShortcuts &shortcuts() { return *m_shortcuts; }
    // Puts the text on the clipboard other apps paste from with Ctrl+V.
    Result<Done, QString> copyText(const QString &text) const;
    const platform::Desktop &desktop() const { return *m_desktop; }
    paste::PasteService &paste() { return *m_paste; }
    updater::UpdateService &updates() { return *m_updates; }
    // None where this build has no launch-at-login mechanism.
    const platform::LoginItems &loginItems() const { return *m_loginItems; }
    // Where file work of the windows' hosts runs, off the user-interface thread.
    QThreadPool &tasks() { return m_runtime.tasks(); }
    // Null until the windows are open.
    const tray::Tray *tray() const { return m_tray.get(); }

signals:
    // A later launch, or this one, asks the pill for a dictation action.
    void dictationRequested(parlora::DictationAction action);

private:
    Host() = default;

    host::StateRegistry m_state;
    std::unique_ptr<platform::Desktop> m_desktop;
    std::unique_ptr<host::GlobalShortcuts> m_shortcuts;
    std::unique_ptr<platform::LoginItems> m_loginItems;
    WindowEventHandler m_windowEvents;
    host::AssetSet m_assets;
    host::QuickWindows m_windows;
    std::unique_ptr<tray::Tray> m_tray;
    std::unique_ptr<paste::PasteService> m_paste;
    std::unique_ptr<updater::UpdateService> m_updates;
    std::function<std::vector<std::unique_ptr<QObject>>(Host &host)> m_createPages;
    std::optional<DictationAction> m_dictationAtStart;
    // Near last, so that it ends early: running work may still reach everything above.
    AsyncRuntime m_runtime;
    // Last, so that the pages end first, while everything they use still exists.
    std::vector<std::unique_ptr<QObject>> m_pages;
};

// Runs Parlora in the QApplication that exists: start-up, then the event loop until something asks
// the application to exit. Returns the process's exit status.
int run(StartupHooks hooks);

} // namespace parlora::app
