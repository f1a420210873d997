#pragma once

#include "base/Result.h"
#include "src/platform/AdminSwap.h"
#include "src/platform/BundleSwap.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace parlora::updater {

// The steps of an installation that reach past the file system's plain calls.
struct InstallSteps {
    // Exchanges two paths in one rename: 0 or an errno.
    std::function<int(const QByteArray &from, const QByteArray &to)> exchange = platform::exchangePaths;
    // Runs a shell command with administrator rights, given up on when `cancelled` turns true.
    std::function<Result<Done, QString>(const QByteArray &command, const platform::Cancelled &cancelled)>
        asAdministrator = platform::runAsAdministrator;
    // Whether the program is quitting: an installation not yet in place then stops.
    platform::Cancelled cancelled = [] { return false; };
};

// Puts the bundle in the verified `package` (a gzip-compressed tar archive with one top folder) in
// place of the bundle at `bundlePath`, so that at every moment a complete bundle is there: unpacked
// next to it on its device, then swapped in, else moved, else, when the user may not write
// there, swapped with administrator rights. On failure the old bundle is put back, or left under
// a name the failure text gives. Blocks, for as long as a password prompt too: call it on a
// worker thread.
Result<Done, QString> installBundle(
    const QString &bundlePath, const QByteArray &package, const InstallSteps &steps = {});

} // namespace parlora::updater
