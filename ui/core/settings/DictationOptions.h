#pragma once

#include "ui/core/service/Records.h"

#include <QStringList>

#include <optional>

namespace parlora {

class Preferences;

namespace tones {
inline const QString casual = QStringLiteral("casual");
inline const QString neutral = QStringLiteral("neutral");
inline const QString formal = QStringLiteral("formal");
// In the order in which they are offered.
inline const QStringList all { casual, neutral, formal };
} // namespace tones

struct DictationOptions {
    QString tone;
    QString language;
    bool translate = false;
};

// The language code to send for a stored choice; without a catalog the choice goes unchanged.
QString resolveLanguage(const QString &stored, const std::optional<LanguageCatalog> &catalog);

// The options of the next transcription, from the stored choices checked against the catalog.
DictationOptions resolveOptions(const Preferences &preferences, const std::optional<LanguageCatalog> &catalog);

} // namespace parlora
