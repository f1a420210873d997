#include "ui/core/settings/DictationOptions.h"

#include "ui/core/settings/SettingsKeys.h"
#include "ui/core/settings/SettingsStore.h"

#include <algorithm>

namespace parlora {

QString resolveLanguage(const QString &stored, const std::optional<LanguageCatalog> &catalog)
{
    if (!catalog)
        return stored;
    QString fallback = catalog->autoDetect ? QStringLiteral("auto") : QStringLiteral("en");
    if (stored == QLatin1String("auto"))
        return fallback;
    const bool listed = std::any_of(catalog->languages.cbegin(), catalog->languages.cend(),
        [&](const LanguageEntry &entry) { return entry.code == stored; });
    return listed ? stored : fallback;
}

DictationOptions resolveOptions(const SettingsStore &store, const std::optional<LanguageCatalog> &catalog)
{
    const QString storedTone = store.get(settings_keys::tone).value_or(QString());
    const QString storedLanguage = store.get(settings_keys::language).value_or(QStringLiteral("auto"));
    const bool translateChosen = store.get(settings_keys::translate) == QLatin1String("true");

    DictationOptions options;
    options.tone = tones::all.contains(storedTone) ? storedTone : tones::neutral;
    options.language = resolveLanguage(storedLanguage, catalog);
    options.translate = translateChosen && catalog && catalog->translation;
    return options;
}

} // namespace parlora
