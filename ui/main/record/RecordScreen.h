#pragma once

#include "ui/core/audio/AudioStream.h"
#include "ui/core/audio/Timekeeper.h"
#include "ui/core/recording/InWindowRecorder.h"
#include "ui/main/Screens.h"
#include "ui/main/record/ControlsCard.h"
#include "ui/main/record/KeptClipsCard.h"
#include "ui/main/record/ResultCard.h"
#include "ui/main/record/ShortcutCard.h"
#include "ui/main/record/UsageMeter.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace parlora {

struct ClipToSend;
struct Transcribed;

// The record screen: the talk button driving the in-window recorder, with the usage meter, the
// controls and shortcut cards, the result card and the clips not sent yet around it. Made afresh each time it is shown;
// showing it loads the usage, the service's languages and settings and the stored choices.
class RecordScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shell")
    Q_PROPERTY(parlora::UsageMeter *meter READ meter CONSTANT)
    Q_PROPERTY(parlora::ControlsCard *controls READ controls CONSTANT)
    Q_PROPERTY(parlora::ShortcutCard *shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(parlora::ResultCard *result READ result CONSTANT)
    Q_PROPERTY(parlora::KeptClipsCard *kept READ kept CONSTANT)
    Q_PROPERTY(Talk talkState READ talkState NOTIFY talkChanged)
    Q_PROPERTY(QString talkLabel READ talkLabel NOTIFY talkChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    // The recorder's state.
    enum class Talk { Idle, Requesting, Recording, Uploading, Done, Failed };
    Q_ENUM(Talk)

    // A press held this long ends the recording when released; a shorter one leaves it running.
    static constexpr std::chrono::milliseconds holdAtLeast { 300 };
    static QString translationFailedMessage()
    {
        return QStringLiteral("Couldn't translate \u2014 showing the original.");
    }

    struct Dependencies {
        ScreenContext context;
        // The microphone chosen on the controls card when empty.
        GetStream microphone {};
        // The system's clock and timers when null.
        std::shared_ptr<Timekeeper> time {};
    };

    explicit RecordScreen(Dependencies dependencies, QObject *parent = nullptr);
    ~RecordScreen() override;

    UsageMeter *meter() { return &m_meter; }
    ControlsCard *controls() { return &m_controls; }
    ShortcutCard *shortcuts() { return &m_shortcuts; }
    ResultCard *result() { return &m_result; }
    KeptClipsCard *kept() { return &m_kept; }
    RecorderState recorderState() const { return m_recorder.state(); }
    Talk talkState() const;
    QString talkLabel() const;
    QString message() const { return m_message; }

    // The pointer going down on the talk button, or Space or Enter going down (not repeating).
    Q_INVOKABLE void press();
    // The pointer coming up or leaving the button, or Space or Enter coming up.
    Q_INVOKABLE void release();

signals:
    void talkChanged();
    void messageChanged();

private:
    void handOver(const AudioData &clip, Callback<Done, Error> done);
    void sendAgain(const QString &id, const AudioData &audio);
    void send(const ClipToSend &clip, Callback<Done, Error> done);
    void transcribed(const Transcribed &answer, bool translating);
    // An unauthorized error signs out; any other shows as the message.
    void failed(const Error &error);
    void setMessage(const QString &message);

    ScreenContext m_context;
    std::shared_ptr<Timekeeper> m_time;
    QString m_message;
    std::optional<std::chrono::milliseconds> m_pressedAt;
    UsageMeter m_meter;
    ControlsCard m_controls;
    ShortcutCard m_shortcuts;
    ResultCard m_result;
    KeptClipsCard m_kept;
    InWindowRecorder m_recorder;
    // This recording comes from the default because the chosen microphone is missing.
    bool m_defaultMicrophone = false;
};

} // namespace parlora
