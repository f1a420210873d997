/*
 * Narrows the stored choices to what the service catalog supports before they go into a
 * transcription's options.
 */
#include "ui/core/settings/DictationOptions.h"

#include "ui/core/settings/Preferences.h"

#include <algorithm>

namespace parlora {

QString resolveLanguage(const QString &stored, const std::optional<LanguageCatalog> &catalog)
{
    if (!catalog)
        return stored;
    // Serves both a stored "auto" and a code the catalog does not list: a stored "xx" becomes
    // "auto" where detection is offered, else "en".
    QString fallback = catalog->autoDetect ? QStringLiteral("auto") : QStringLiteral("en");
    if (stored == QLatin1String("auto"))
        return fallback;
    const bool listed = std::any_of(catalog->languages.cbegin(), catalog->languages.cend(),
        [&](const LanguageEntry &entry) { return entry.code == stored; });
    return listed ? stored : fallback;
}

DictationOptions resolveOptions(const Preferences &preferences, const std::optional<LanguageCatalog> &catalog)
{
    DictationOptions options;
    options.tone = preferences.tone();
    options.language = resolveLanguage(preferences.language(), catalog);
    // Needs the catalog's word, so translation stays off until a catalog is there, while the
    // language then passes unchanged.
    options.translate = preferences.translate() && catalog && catalog->translation;
    return options;
}

} // namespace parlora
