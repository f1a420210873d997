/*
 * Rewrites an accelerator's modifier names for display: "CommandOrControl+Alt+Space" becomes
 * "Cmd+Option+Space" with Mac names and "Ctrl+Alt+Space" without.
 */
#include "ui/core/shortcuts/ShortcutCatalog.h"

namespace parlora {

QString displayAccelerator(const QString &accelerator, bool mac)
{
    QStringList tokens = accelerator.split(u'+');
    for (QString &token : tokens) {
        if (token == QLatin1String("CommandOrControl"))
            token = mac ? QStringLiteral("Cmd") : QStringLiteral("Ctrl");
        else if (token == QLatin1String("Alt") && mac)
            token = QStringLiteral("Option");
    }
    return tokens.join(u'+');
}

} // namespace parlora
