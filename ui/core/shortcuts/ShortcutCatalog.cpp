#include "ui/core/shortcuts/ShortcutCatalog.h"

#include "ui/core/settings/SettingsKeys.h"
#include "ui/core/settings/SettingsStore.h"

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

QString readShortcut(const SettingsStore &store)
{
    const std::optional<QString> stored = store.get(settings_keys::shortcut);
    return stored && shortcuts::catalog.contains(*stored) ? *stored : shortcuts::defaultShortcut;
}

QJsonObject shortcutResult(const QString &accelerator, bool ok)
{
    QJsonObject payload { { "accelerator", accelerator }, { "ok", ok } };
    if (!ok)
        payload.insert("reason", "taken");
    return payload;
}

} // namespace parlora
