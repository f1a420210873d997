#pragma once

#include "src/updater/install/UpdateInstaller.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <memory>

class QThreadPool;

namespace parlora::updater {

// Where this program is and what it trusts: the build's update settings and the running
// executable's place.
struct InstallerSetup {
    QString executablePath;
    // Runs verification and installation, which block.
    QThreadPool &blocking;
};

// The update installer of this build: its feed, its public key, its bundle. Fails as making the
// installer fails: an endpoint that is not https, no endpoint, or a copy that is no bundle.
Result<std::unique_ptr<UpdateInstaller>, QString> makeBuiltInInstaller(const InstallerSetup &setup);

} // namespace parlora::updater
