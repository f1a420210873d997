/*
 * Takes the executable's own folder as the bundle, but only when the marker names an existing file
 * there; an empty path or marker fails.
 */
#include "src/updater/install/BundlePath.h"

#include <QDir>
#include <QFileInfo>

namespace parlora::updater {

Result<QString, QString> bundlePathOf(const QString &executablePath, const QString &marker)
{
    const QString folder = QFileInfo(executablePath).absolutePath();
    if (executablePath.isEmpty() || marker.isEmpty() || !QFileInfo(QDir(folder).filePath(marker)).isFile())
        return err(QStringLiteral("Failed to determine updater package extract path."));
    return folder;
}

} // namespace parlora::updater
