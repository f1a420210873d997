#pragma once

#include "ui/core/errors/Error.h"
#include "ui/core/service/ServiceClient.h"
#include "ui/core/settings/Preferences.h"
#include "ui/main/OptimisticSwitch.h"
#include "ui/main/Option.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace parlora {

class Microphones;
class SettingsStore;

// The dictation options of the record screen: tone, language, translation and auto-copy live in
// the settings store, where the pill's dictations read them too; "Save recordings" lives at the
// service. Every switch shows its new value at once.
class ControlsCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the record screen")
    Q_PROPERTY(QString tone READ tone NOTIFY toneChanged)
    Q_PROPERTY(QStringList tones READ tones CONSTANT)
    // The language sent with the next clip.
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    // In the order offered.
    Q_PROPERTY(QList<parlora::Option> languages READ languages NOTIFY catalogChanged)
    Q_PROPERTY(bool languageEnabled READ languageEnabled NOTIFY catalogChanged)
    Q_PROPERTY(bool autoCopy READ autoCopy NOTIFY autoCopyChanged)
    Q_PROPERTY(bool translate READ translate NOTIFY translateChanged)
    Q_PROPERTY(bool translationAvailable READ translationAvailable NOTIFY catalogChanged)
    Q_PROPERTY(bool saveRecordings READ saveRecordings NOTIFY saveRecordingsChanged)
    // "System default" (an empty value) first, then the inputs connected now.
    Q_PROPERTY(QList<parlora::Option> microphones READ microphones NOTIFY microphonesChanged)
    Q_PROPERTY(QString microphone READ microphone NOTIFY microphoneChanged)
    Q_PROPERTY(bool playSounds READ playSounds NOTIFY playSoundsChanged)

public:
    struct Dependencies {
        ServiceClient client;
        SettingsStore &store;
        Microphones &microphones;
        // The screen's rule for a failed service call.
        std::function<void(const Error &)> failed;
    };

    explicit ControlsCard(Dependencies dependencies, QObject *parent = nullptr);

    // Reads the stored choices and asks the service for its languages and settings.
    void load();

    QString tone() const { return m_tone; }
    static QStringList tones();
    QString language() const;
    QList<Option> languages() const;
    bool languageEnabled() const { return m_catalog.has_value(); }
    bool autoCopy() const { return m_autoCopy; }
    bool translate() const { return m_translate && translationAvailable(); }
    bool translationAvailable() const { return m_catalog && m_catalog->translation; }
    bool saveRecordings() const { return m_saveRecordings.value(); }
    QList<Option> microphones() const;
    QString microphone() const { return m_microphone; }
    bool playSounds() const { return m_playSounds; }

    // What a clip handed over now is sent with.
    TranscribeOptions transcribeOptions() const { return { language(), translate() }; }

    Q_INVOKABLE void chooseTone(const QString &tone);
    Q_INVOKABLE void chooseLanguage(const QString &language);
    Q_INVOKABLE void setAutoCopy(bool on);
    Q_INVOKABLE void setTranslate(bool on);
    Q_INVOKABLE void setSaveRecordings(bool on);
    Q_INVOKABLE void chooseMicrophone(const QString &id);
    Q_INVOKABLE void setPlaySounds(bool on);

signals:
    void toneChanged();
    void languageChanged();
    void autoCopyChanged();
    void translateChanged();
    // The service's languages arrived: what is offered, and so the language and translation too.
    void catalogChanged();
    void saveRecordingsChanged();
    void microphonesChanged();
    void microphoneChanged();
    void playSoundsChanged();

private:
    Dependencies m_dependencies;
    Preferences m_preferences;
    QString m_tone;
    QString m_language;
    bool m_autoCopy;
    bool m_translate;
    QString m_microphone;
    bool m_playSounds;
    OptimisticSwitch m_saveRecordings;
    std::optional<LanguageCatalog> m_catalog;
};

} // namespace parlora
