/*
 * Takes the folder of the executable as the bundle folder, provided a regular file with the
 * marker's name lies in it; a missing marker or empty input gives an error.
 */
#include "src/platform/BundlePath.h"

#include <QDir>
#include <QFileInfo>

namespace parlora::platform {

Result<QString, QString> bundlePathOf(const QString &executablePath, const QString &marker)
{
    const QString folder = QFileInfo(executablePath).absolutePath();
    if (executablePath.isEmpty() || marker.isEmpty() || !QFileInfo(QDir(folder).filePath(marker)).isFile())
        return err(QStringLiteral("Failed to determine updater package extract path."));
    return folder;
}

} // namespace parlora::platform
