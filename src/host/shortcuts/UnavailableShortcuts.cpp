/*
 * Answers a registration with an error through `done` before the call returns; the handler is
 * dropped without being stored or called.
 */
#include "src/host/shortcuts/UnavailableShortcuts.h"

#include "src/host/shortcuts/Logging.h"

namespace parlora::host {

void UnavailableShortcuts::registerShortcut(
    ShortcutRole, const QString &accelerator, ShortcutHandler, Callback<Done, QString> done)
{
    qCWarning(lcShortcuts) << "no global-shortcut backend for" << accelerator;
    done(err(QStringLiteral("Global shortcuts are not available on this desktop yet")));
}

} // namespace parlora::host
