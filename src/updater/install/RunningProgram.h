#pragma once

#include "src/updater/install/SemVer.h"

#include <QString>
#include <QStringList>

namespace parlora::updater {

// What the update feed is told about the program that runs, and where it is installed.
struct RunningProgram {
    SemVer version;
    QString os; // "linux", "darwin" on macOS
    QString arch; // as the platform names it: "x86_64"
    QString bundleKind; // "app"
    QString bundlePath; // the bundle folder that an update replaces

    // The platform entries looked for, best first: "<os>-<arch>-<kind>", then "<os>-<arch>".
    QStringList platformKeys() const
    {
        const QString base = os + QLatin1Char('-') + arch;
        return { base + QLatin1Char('-') + bundleKind, base };
    }
};

} // namespace parlora::updater
