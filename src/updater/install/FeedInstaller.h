#pragma once

#include "src/updater/install/BundleInstall.h"
#include "src/updater/install/RunningProgram.h"
#include "src/updater/install/UpdateInstaller.h"
#include "src/updater/install/UpdaterConfig.h"
#include "src/updater/install/UpdaterRequest.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <memory>

class QThreadPool;

namespace parlora::updater {

// What an installer works from: the configuration, the program it updates and the authorities its
// feed may be signed by beside the system's.
struct FeedInstallerSettings {
    UpdaterConfig config;
    RunningProgram program;
    QList<QSslCertificate> extraAuthorities;
    // Runs verification and installation, which block.
    QThreadPool &blocking;
    TransferLimits limits = {};
    // How the bundle is put in place; the installer sets `cancelled` itself.
    InstallSteps steps = {};
};

// The installer over a feed: checks it, downloads the package into memory, verifies its minisign
// signature and puts it in place of the bundle. Fails as making the installer fails.
Result<std::unique_ptr<UpdateInstaller>, QString> makeFeedInstaller(FeedInstallerSettings settings);

// The `updater` section this build was configured with, read as the installer reads it.
Result<UpdaterConfig, QString> builtInUpdaterConfig();

// The installer of this build, with its feed, public key and authorities, for the copy at
// `executablePath`: fails for a feed that is not https and for a copy that is no bundle.
Result<std::unique_ptr<UpdateInstaller>, QString> makeBuiltInInstaller(
    const QString &executablePath, QThreadPool &blocking);

} // namespace parlora::updater
