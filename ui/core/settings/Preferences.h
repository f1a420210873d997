#pragma once

#include <QString>

#include <optional>

namespace parlora {

class SettingsStore;

// The user's choices in the settings store, each key with its type and its default in one place.
// Reads go to the store every time, since both windows write it; booleans are stored as the texts
// "true" and "false".
class Preferences
{
public:
    // `store` must outlive this object.
    explicit Preferences(SettingsStore &store) : m_store(store) { }

    // The service token; none when signed out (an empty one counts as none).
    std::optional<QString> token() const;
    void setToken(const QString &token);
    void removeToken();

    // One of the tones offered, else neutral.
    QString tone() const;
    void setTone(const QString &tone);

    // The language code chosen, "auto" when none.
    QString language() const;
    void setLanguage(const QString &language);

    // On unless turned off.
    bool autoCopy() const;
    void setAutoCopy(bool on);

    // Off unless turned on.
    bool translate() const;
    void setTranslate(bool on);

    // The chosen input's id; empty for the system's default.
    QString microphone() const;
    void setMicrophone(const QString &id);

    // On unless turned off.
    bool playSounds() const;
    void setPlaySounds(bool on);

    // The stored shortcut when it is exactly a catalog entry, else the default; the stored text
    // itself is left alone.
    QString shortcut() const;
    void setShortcut(const QString &accelerator);

private:
    SettingsStore &m_store;
};

} // namespace parlora
