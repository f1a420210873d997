/*
 * Translates between typed choices and the texts kept in the settings store. Setters write what
 * they are given unchecked; the getters do the checking, so a missing or unacceptable text gives a
 * default at each read and stays in the store as it was. Nothing is cached here, so a getter sees
 * what another process has just written.
 */
#include "ui/core/settings/Preferences.h"

#include "ui/core/settings/DictationOptions.h"
#include "ui/core/settings/SettingsKeys.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/core/shortcuts/ShortcutCatalog.h"

namespace parlora {
namespace {

const QString storedTrue = QStringLiteral("true");
const QString storedFalse = QStringLiteral("false");

// The fallback covers an absent value only. Any stored text other than exactly "true" reads as
// false, so "1" turns off even a flag whose fallback is true.
bool flagOr(const std::optional<QString> &stored, bool fallback)
{
    return stored ? *stored == storedTrue : fallback;
}

} // namespace

std::optional<QString> Preferences::token() const
{
    std::optional<QString> token = m_store.get(settings_keys::token);
    // An empty text still fills the optional, so without this check callers testing only for
    // presence would take the user as signed in.
    if (token && token->isEmpty())
        return std::nullopt;
    return token;
}

void Preferences::setToken(const QString &token)
{
    m_store.set(settings_keys::token, token);
}

void Preferences::removeToken()
{
    m_store.remove(settings_keys::token);
}

QString Preferences::tone() const
{
    const std::optional<QString> stored = m_store.get(settings_keys::tone);
    // The match is exact and case-sensitive: a stored "Casual" reads as neutral.
    return stored && tones::all.contains(*stored) ? *stored : tones::neutral;
}

void Preferences::setTone(const QString &tone)
{
    m_store.set(settings_keys::tone, tone);
}

QString Preferences::language() const
{
    const std::optional<QString> stored = m_store.get(settings_keys::language);
    // The code is not checked against any list here, since that needs the catalog; resolveLanguage
    // does it when the options are built.
    return stored && !stored->isEmpty() ? *stored : QStringLiteral("auto");
}

void Preferences::setLanguage(const QString &language)
{
    m_store.set(settings_keys::language, language);
}

bool Preferences::autoCopy() const
{
    return flagOr(m_store.get(settings_keys::autoCopy), true);
}

void Preferences::setAutoCopy(bool on)
{
    m_store.set(settings_keys::autoCopy, on ? storedTrue : storedFalse);
}

bool Preferences::translate() const
{
    return flagOr(m_store.get(settings_keys::translate), false);
}

void Preferences::setTranslate(bool on)
{
    m_store.set(settings_keys::translate, on ? storedTrue : storedFalse);
}

QString Preferences::microphone() const
{
    // An absent key and a stored empty id give the same answer, so setting an empty id is enough
    // to return to the default input.
    return m_store.get(settings_keys::microphone).value_or(QString());
}

void Preferences::setMicrophone(const QString &id)
{
    m_store.set(settings_keys::microphone, id);
}

bool Preferences::playSounds() const
{
    return flagOr(m_store.get(settings_keys::playSounds), true);
}

void Preferences::setPlaySounds(bool on)
{
    m_store.set(settings_keys::playSounds, on ? storedTrue : storedFalse);
}

QString Preferences::shortcut() const
{
    const std::optional<QString> stored = m_store.get(settings_keys::shortcut);
    // Falls back when a stored accelerator is not in the catalog, for instance after an entry has
    // been taken out of it: a stored "F9" gives "CommandOrControl+Shift+Space".
    return stored && shortcuts::catalog.contains(*stored) ? *stored : shortcuts::defaultShortcut;
}

void Preferences::setShortcut(const QString &accelerator)
{
    m_store.set(settings_keys::shortcut, accelerator);
}

} // namespace parlora
