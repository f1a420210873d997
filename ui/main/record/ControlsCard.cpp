#include "ui/main/record/ControlsCard.h"

#include "ui/core/locale/LanguageNames.h"
#include "ui/core/settings/DictationOptions.h"
#include "ui/core/settings/SettingsKeys.h"
#include "ui/core/settings/SettingsStore.h"

namespace parlora {

namespace {

const QString autoLanguage = QStringLiteral("auto");

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

QVariantMap option(const QString &value, const QString &label)
{
    return { { QStringLiteral("value"), value }, { QStringLiteral("label"), label } };
}

} // namespace

ControlsCard::ControlsCard(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies)), m_tone(tones::neutral), m_language(autoLanguage)
{ }

void ControlsCard::load()
{
    const SettingsStore &store = m_dependencies.store;
    if (const auto tone = store.get(settings_keys::tone); tone && tones::all.contains(*tone))
        m_tone = *tone;
    if (const auto autoCopy = store.get(settings_keys::autoCopy))
        m_autoCopy = *autoCopy == flag(true);
    if (const auto language = store.get(settings_keys::language); language && !language->isEmpty())
        m_language = *language;
    m_translate = store.get(settings_keys::translate) == flag(true);
    emit changed();

    m_dependencies.client.languages(whenAlive(this, [this](Result<LanguageCatalog, ApiError> catalog) {
        if (!catalog) {
            m_dependencies.failed(catalog.error());
            return;
        }
        m_catalog = std::move(catalog).value();
        emit changed();
    }));
    m_dependencies.client.settings(whenAlive(this, [this](Result<PrivacySettings, ApiError> settings) {
        if (!settings) {
            m_dependencies.failed(settings.error());
            return;
        }
        m_saveRecordings = settings.value().saveAudio;
        emit changed();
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

QVariantList ControlsCard::languages() const
{
    QVariantList options;
    if (!m_catalog)
        return options;
    if (m_catalog->autoDetect)
        options.append(option(autoLanguage, QStringLiteral("Auto-detect")));
    for (const LanguageEntry &entry : m_catalog->languages)
        options.append(option(entry.code, languageLabel(entry.code, entry.name)));
    return options;
}

void ControlsCard::chooseTone(const QString &tone)
{
    if (!tones::all.contains(tone))
        return;
    m_tone = tone;
    m_dependencies.store.set(settings_keys::tone, tone);
    emit changed();
}

void ControlsCard::chooseLanguage(const QString &language)
{
    if (language.isEmpty())
        return;
    m_language = language;
    m_dependencies.store.set(settings_keys::language, language);
    emit changed();
}

void ControlsCard::setAutoCopy(bool on)
{
    m_autoCopy = on;
    m_dependencies.store.set(settings_keys::autoCopy, flag(on));
    emit changed();
}

void ControlsCard::setTranslate(bool on)
{
    m_translate = on;
    m_dependencies.store.set(settings_keys::translate, flag(on));
    emit changed();
}

void ControlsCard::setSaveRecordings(bool on)
{
    const bool before = m_saveRecordings;
    m_saveRecordings = on;
    emit changed();
    m_dependencies.client.updateSettings(
        { { QStringLiteral("save_audio"), on } }, whenAlive(this, [this, before](Result<Done, ApiError> saved) {
            if (saved)
                return;
            m_saveRecordings = before;
            emit changed();
            m_dependencies.failed(saved.error());
        }));
}

} // namespace parlora
