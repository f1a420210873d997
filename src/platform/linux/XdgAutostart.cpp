/*
 * Supplies what the login item base class needs for an XDG autostart entry: the file name, the
 * folder and the file's bytes. The folder is worked out on each call, so it follows the
 * environment of that moment.
 */
#include "src/platform/linux/XdgAutostart.h"

#include "base/BuildConfig.h"
#include "src/platform/HomeDirectory.h"
#include "src/platform/linux/DesktopEntry.h"

#include <QDir>

namespace parlora::platform {

XdgAutostart::XdgAutostart(QString programPath)
    : LoginItemFile(
        std::move(programPath), QString::fromUtf8(build::productName) + ".desktop", FolderCreation::WithParents)
{ }

Result<QString, QString> XdgAutostart::folder() const
{
    // The base directory rules ignore a relative value.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    // With /data/cfg the entry goes to /data/cfg/autostart; with cfg, an empty value or none, the
    // home directory decides.
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured + "/autostart";
    const auto home = homeDirectory();
    if (!home)
        return err(QStringLiteral("Failed to find home directory"));
    return *home + "/.config/autostart";
}

QByteArray XdgAutostart::content() const
{
    return autostartEntry(QString::fromUtf8(build::productName), programPath());
}

} // namespace parlora::platform
