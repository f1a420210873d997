#include "src/host/shortcuts/UnavailableShortcuts.h"

#include "src/host/shortcuts/Logging.h"

namespace parlora::host {
namespace {

QString unavailable(const QString &accelerator)
{
    qCWarning(lcShortcuts) << "no global-shortcut backend for" << accelerator;
    return QStringLiteral("Global shortcuts are not available on this desktop yet");
}

} // namespace

Result<Done, QString> UnavailableShortcuts::registerShortcut(const QString &accelerator, ShortcutHandler)
{
    return err(unavailable(accelerator));
}

Result<Done, QString> UnavailableShortcuts::unregisterShortcut(const QString &accelerator)
{
    return err(unavailable(accelerator));
}

Result<bool, QString> UnavailableShortcuts::isRegistered(const QString &accelerator) const
{
    return err(unavailable(accelerator));
}

} // namespace parlora::host
