/*
 * Gives LoginItemFile its macOS parts: the folder under the user's home, which fails when no home
 * is found, and the plist that starts the program. The product name goes into both the file name
 * and the plist.
 */
#include "src/host/login/LaunchAgent.h"

#include "base/BuildConfig.h"
#include "src/host/login/HomeDirectory.h"
#include "src/host/login/LaunchAgentPlist.h"

namespace parlora::host {

LaunchAgent::LaunchAgent(QString programPath)
    : LoginItemFile(std::move(programPath), QString::fromUtf8(build::productName) + ".plist", FolderCreation::lastOnly)
{ }

Result<QString, QString> LaunchAgent::folder() const
{
    const auto home = homeDirectory();
    if (!home)
        return err(QStringLiteral("Failed to find home directory"));
    return *home + "/Library/LaunchAgents";
}

QByteArray LaunchAgent::content() const
{
    return launchAgentPlist(QString::fromUtf8(build::productName), { programPath() });
}

} // namespace parlora::host
