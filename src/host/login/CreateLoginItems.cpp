#include "src/host/login/LaunchAgent.h"
#include "src/host/login/LoginItems.h"
#include "src/host/login/XdgAutostart.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace parlora::host {

Result<std::unique_ptr<LoginItems>, QString> createLoginItems()
{
    // Resolved once: a login item must name the real file, not a link that may move or go.
    const QString executable = QCoreApplication::applicationFilePath();
    const QString resolved = QFileInfo(executable).canonicalFilePath();
    if (resolved.isEmpty())
        return err("cannot resolve the program's own path: " + executable);
#ifdef Q_OS_MACOS
    return std::unique_ptr<LoginItems>(std::make_unique<LaunchAgent>(resolved));
#else
    return std::unique_ptr<LoginItems>(std::make_unique<XdgAutostart>(resolved));
#endif
}

} // namespace parlora::host
