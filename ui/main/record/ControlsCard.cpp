/*
 * Holds the record screen's choices in memory, mirrors them to the preferences and combines them
 * with what the service offers. A setter changes the member, stores it and signals, without
 * waiting for the service; only the save-recordings switch sends its change there. The stored
 * language and translation are wishes: the getters check them against the catalog, so they can
 * read differently once it arrives.
 */
#include "ui/main/record/ControlsCard.h"

#include "ui/core/audio/Microphones.h"
#include "ui/core/locale/LanguageNames.h"
#include "ui/core/settings/DictationOptions.h"
#include "ui/main/privacy/SaveRecordings.h"

namespace parlora {

namespace {

const QString autoLanguage = QStringLiteral("auto");

} // namespace

// The save-recordings switch starts as on, before the service's settings are known. The
// preferences are built from the store in `m_dependencies`, so that member must stay declared
// ahead of them.
ControlsCard::ControlsCard(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_preferences(m_dependencies.store)
    , m_tone(m_preferences.tone())
    , m_language(m_preferences.language())
    , m_autoCopy(m_preferences.autoCopy())
    , m_translate(m_preferences.translate())
    , m_microphone(m_preferences.microphone())
    , m_playSounds(m_preferences.playSounds())
    , m_saveRecordings(true, sendSaveRecordings(m_dependencies.client, whenAlive(this, [this](const ApiError &error) {
        m_dependencies.failed(error);
    })))
{
    connect(&m_saveRecordings, &OptimisticSwitch::valueChanged, this, &ControlsCard::saveRecordingsChanged);
    connect(&m_dependencies.microphones, &Microphones::inputsChanged, this, &ControlsCard::microphonesChanged);
}

void ControlsCard::load()
{
    m_tone = m_preferences.tone();
    m_autoCopy = m_preferences.autoCopy();
    m_language = m_preferences.language();
    m_translate = m_preferences.translate();
    m_microphone = m_preferences.microphone();
    m_playSounds = m_preferences.playSounds();
    emit toneChanged();
    emit autoCopyChanged();
    emit languageChanged();
    emit translateChanged();
    emit microphoneChanged();
    emit playSoundsChanged();

    // The stored values are already signalled by now, so the card can show them while both calls
    // are out; neither call waits for the other.
    m_dependencies.client.languages(whenAlive(this, [this](Result<LanguageCatalog, ApiError> catalog) {
        // On failure an earlier catalog stays; without one the language list is empty and
        // translation reads as off.
        if (!catalog) {
            m_dependencies.failed(catalog.error());
            return;
        }
        m_catalog = std::move(catalog).value();
        emit catalogChanged();
        // Their members haven't changed, but both getters depend on the catalog.
        emit languageChanged();
        emit translateChanged();
    }));
    m_dependencies.client.settings(whenAlive(this, [this](Result<PrivacySettings, ApiError> settings) {
        if (!settings) {
            m_dependencies.failed(settings.error());
            return;
        }
        m_saveRecordings.loaded(settings.value().saveAudio);
    }));
}

QStringList ControlsCard::tones()
{
    return tones::all;
}

QString ControlsCard::language() const
{
    return resolveLanguage(m_language, m_catalog);
}

QList<Option> ControlsCard::languages() const
{
    QList<Option> options;
    if (!m_catalog)
        return options;
    if (m_catalog->autoDetect)
        options.append({ autoLanguage, QStringLiteral("Auto-detect") });
    for (const LanguageEntry &entry : m_catalog->languages)
        options.append({ entry.code, languageLabel(entry.code, entry.name) });
    return options;
}

QList<Option> ControlsCard::microphones() const
{
    QList<Option> options { { QString(), QStringLiteral("System default") } };
    for (const Microphones::Input &input : m_dependencies.microphones.inputs())
        options.append({ QString::fromUtf8(input.id), input.description });
    return options;
}

void ControlsCard::chooseMicrophone(const QString &id)
{
    m_microphone = id;
    m_preferences.setMicrophone(id);
    emit microphoneChanged();
}

void ControlsCard::setPlaySounds(bool on)
{
    m_playSounds = on;
    m_preferences.setPlaySounds(on);
    emit playSoundsChanged();
}

void ControlsCard::chooseTone(const QString &tone)
{
    if (!tones::all.contains(tone))
        return;
    m_tone = tone;
    m_preferences.setTone(tone);
    emit toneChanged();
}

void ControlsCard::chooseLanguage(const QString &language)
{
    // Unlike a tone, a language isn't checked against a list here: the catalog may not be in yet,
    // and `language()` resolves the choice on reading.
    if (language.isEmpty())
        return;
    m_language = language;
    m_preferences.setLanguage(language);
    emit languageChanged();
}

void ControlsCard::setAutoCopy(bool on)
{
    m_autoCopy = on;
    m_preferences.setAutoCopy(on);
    emit autoCopyChanged();
}

void ControlsCard::setTranslate(bool on)
{
    // Stored even when translation isn't offered: with a catalog lacking it, `translate()` stays
    // false though the stored choice is true.
    m_translate = on;
    m_preferences.setTranslate(on);
    emit translateChanged();
}

void ControlsCard::setSaveRecordings(bool on)
{
    m_saveRecordings.choose(on);
}

} // namespace parlora
