#include "src/platform/linux/XdgLoginItems.h"

#include "src/platform/linux/XdgAutostart.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace parlora::platform {

Result<std::unique_ptr<LoginItems>, QString> createXdgLoginItems()
{
    // Resolved once: a login item must name the real file, not a link that may move or go.
    const QString executable = QCoreApplication::applicationFilePath();
    const QString resolved = QFileInfo(executable).canonicalFilePath();
    if (resolved.isEmpty())
        return err("cannot resolve the program's own path: " + executable);
    return std::unique_ptr<LoginItems>(std::make_unique<XdgAutostart>(resolved));
}

} // namespace parlora::platform
