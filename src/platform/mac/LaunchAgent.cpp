/*
 * Supplies the folder, file name and content of a per-user launch agent to the login item base
 * class. The product name serves twice, as the file's base name and as the job's label.
 */
#include "src/platform/mac/LaunchAgent.h"

#include "base/BuildConfig.h"
#include "src/platform/HomeDirectory.h"
#include "src/platform/mac/LaunchAgentPlist.h"

namespace parlora::platform {

LaunchAgent::LaunchAgent(QString programPath)
    : LoginItemFile(std::move(programPath), QString::fromUtf8(build::productName) + ".plist", FolderCreation::LastOnly)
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
    // The program path is the whole argument list, so the program starts at login without further
    // arguments.
    return launchAgentPlist(QString::fromUtf8(build::productName), { programPath() });
}

} // namespace parlora::platform
