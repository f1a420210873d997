// The parlora executable: joins the native host (src/) and the pages' logic (ui/), which know
// nothing of each other.
#include "app/DesktopChoice.h"
#include "app/Windows.h"
#include "base/BuildConfig.h"
#include "src/app/CommandLine.h"
#include "src/app/Host.h"
#include "src/app/Logging.h"
#include "src/host/instance/InstanceGuard.h"
#include "src/host/instance/InstanceSocketPath.h"
#include "src/host/instance/SingleInstance.h"
#include "src/host/windows/WindowLabels.h"
#include "src/platform/Appearance.h"
#include "src/platform/BundlePath.h"
#include "src/platform/LoginItems.h"
#include "src/platform/NewCopy.h"
#include "src/updater/install/FeedInstaller.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/core/service/NetworkTransport.h"
#include "ui/core/settings/SettingsStore.h"

#include <QApplication>

#include <csignal>

using namespace parlora;

namespace {

void serveLaterLaunches(std::unique_ptr<host::InstanceListener> listener, host::StateRegistry &state,
    std::function<void(app::LaunchRequest)> answerLaunch)
{
    std::unique_ptr<host::InstanceGuard> guard = host::InstanceGuard::serve(std::move(listener));
    if (!guard)
        return;
    QObject::connect(guard.get(), &host::InstanceGuard::launchedAgain, guard.get(),
        [answerLaunch = std::move(answerLaunch)](const host::LaunchMessage &message) {
            QByteArrayList arguments;
            for (const QString &argument : message.arguments)
                arguments.append(argument.toUtf8());
            answerLaunch(app::readCommandLine(arguments));
        });
    // Held until the process ends; releasing it deletes the socket file.
    state.manage(std::shared_ptr<host::InstanceGuard>(std::move(guard)));
}

// The new version is in the bundle: it starts as the running copy, and this one ends. Should it
// not start, this copy takes its claim back and goes on running the old code it has loaded.
Result<Done, QString> restartFromBundle(
    host::StateRegistry &state, const QString &executable, const QByteArrayList &arguments)
{
    auto bundle = platform::bundlePathOf(executable, QString::fromUtf8(build::bundleMarker));
    if (!bundle)
        return err(QStringLiteral("cannot restart after the update: %1").arg(bundle.error()));
    const auto guard = state.get<host::InstanceGuard>();
    if (guard)
        guard->release();
    QStringList passOn;
    for (const QByteArray &argument : app::argumentsForRestart(arguments))
        passOn.append(QString::fromLocal8Bit(argument));
    if (auto started = platform::startNewCopy(bundle.value(), passOn); !started) {
        if (guard)
            guard->resume();
        return err(QStringLiteral("cannot start the updated program: %1").arg(started.error()));
    }
    QCoreApplication::exit(0);
    return Done {};
}

} // namespace

int main(int argc, char *argv[])
{
    // A copy started by an update keeps the output of the one it replaced, whose reader may have
    // stopped reading when that one ended: a log line must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // As the system gave it, before QApplication takes its own options out.
    const QByteArrayList arguments(argv, argv + argc);
    // Answered without a display and without reaching a running copy.
    const app::LaunchRequest request = app::readCommandLine(arguments);
    if (request.action != app::LaunchRequest::Action::Run)
        return app::answerWithoutRunning(request, stdout, stderr);
    // Before QApplication, which needs the display: a later launch hands over without one.
    host::InstanceClaim claim
        = host::claimSingleInstance(host::instanceSocketPath(QString::fromUtf8(build::applicationId)), arguments);
    if (claim.outcome == host::InstanceClaim::Outcome::HandedOver)
        return 0;

    app::preferXWaylandWindows();
    // Widgets, because the tray icon and its menu are Qt Widgets classes.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(build::productName));
    QApplication::setApplicationVersion(QString::fromUtf8(build::version));
    // Ties the windows to the launcher entry, which is named after the identifier.
    QApplication::setDesktopFileName(QString::fromUtf8(build::applicationId));

    // One store, one folder of kept clips and one network transport for the whole process, shared
    // by both windows.
    SettingsStore store(SettingsStore::defaultFilePath());
    KeptClipStore keptClips(KeptClipStore::defaultFolder());
    keptClips.recoverInterrupted();
    const auto transport = std::make_shared<NetworkTransport>();
    app::StartupHooks hooks;
    // Before anything else asks the desktop's portal: the portal wants to know who we are first.
    hooks.desktop = app::chooseDesktop(store);
    const std::unique_ptr<AppearanceSource> appearance = platform::createAppearanceSource();

    if (claim.listener) {
        hooks.serveLaterLaunches
            = [&claim](host::StateRegistry &state, std::function<void(app::LaunchRequest)> answerLaunch) {
                  serveLaterLaunches(std::move(claim.listener), state, std::move(answerLaunch));
              };
    }
    hooks.dictationAtStart = request.dictation;
    // Read before an update moves the running bundle away.
    const QString executable = QCoreApplication::applicationFilePath();
    hooks.createUpdateInstaller
        = [executable](QThreadPool &blocking) { return updater::makeBuiltInInstaller(executable, blocking); };
    hooks.restartAfterUpdate = [executable, &arguments](host::StateRegistry &state) {
        return restartFromBundle(state, executable, arguments);
    };
    hooks.createPages = [&store, &keptClips, transport, &appearance](app::Host &host) {
        std::vector<std::unique_ptr<QObject>> pages;
        pages.push_back(
            std::make_unique<app::Windows>(host, app::Windows::Shared { store, keptClips, transport, *appearance }));
        return pages;
    };
    return app::run(std::move(hooks));
}
