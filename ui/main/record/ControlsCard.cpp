#include "ui/main/record/ControlsCard.h"

#include "ui/core/locale/LanguageNames.h"
#include "ui/core/settings/DictationOptions.h"
#include "ui/main/privacy/SaveRecordings.h"

namespace parlora {

namespace {

const QString autoLanguage = QStringLiteral("auto");

QVariantMap option(const QString &value, const QString &label)
{
    return { { QStringLiteral("value"), value }, { QStringLiteral("label"), label } };
}

} // namespace

ControlsCard::ControlsCard(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_preferences(m_dependencies.store)
    , m_tone(m_preferences.tone())
    , m_language(m_preferences.language())
    , m_autoCopy(m_preferences.autoCopy())
    , m_translate(m_preferences.translate())
    , m_saveRecordings(true, sendSaveRecordings(m_dependencies.client, whenAlive(this, [this](const ApiError &error) {
        m_dependencies.failed(error);
    })))
{
    connect(&m_saveRecordings, &OptimisticSwitch::valueChanged, this, &ControlsCard::changed);
}

void ControlsCard::load()
{
    m_tone = m_preferences.tone();
    m_autoCopy = m_preferences.autoCopy();
    m_language = m_preferences.language();
    m_translate = m_preferences.translate();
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
    m_preferences.setTone(tone);
    emit changed();
}

void ControlsCard::chooseLanguage(const QString &language)
{
    if (language.isEmpty())
        return;
    m_language = language;
    m_preferences.setLanguage(language);
    emit changed();
}

void ControlsCard::setAutoCopy(bool on)
{
    m_autoCopy = on;
    m_preferences.setAutoCopy(on);
    emit changed();
}

void ControlsCard::setTranslate(bool on)
{
    m_translate = on;
    m_preferences.setTranslate(on);
    emit changed();
}

void ControlsCard::setSaveRecordings(bool on)
{
    m_saveRecordings.choose(on);
}

} // namespace parlora
