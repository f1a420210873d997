/*
 * Runs the talk button and ties the cards to one recorder and the shell's transcriber. A press
 * starts the recorder once the microphone is allowed; the finished clip comes back through
 * `handOver`, goes out through `send` and returns to `transcribed`, which fills the result and the
 * meter. A kept clip joins the same path at `sendAgain`, without the recorder. Service, recorder
 * and permission failures end in `failed`.
 */
#include "ui/main/record/RecordScreen.h"

#include "ui/core/audio/CuePlayer.h"
#include "ui/core/audio/Microphones.h"
#include "ui/core/errors/UserMessage.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/core/locale/ElapsedTime.h"
#include "ui/main/DesktopAdapter.h"
#include "ui/main/record/ClipTranscriber.h"

#include <QPointer>

namespace parlora {

// Members are built in the order they are declared, and the cards and the recorder take their
// parts from `m_context` and `m_time`, so those two must stay first.
RecordScreen::RecordScreen(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_context(std::move(dependencies.context))
    , m_time(dependencies.time ? std::move(dependencies.time) : systemTimekeeper())
    , m_controls({ m_context.client, m_context.adapter.storage(), m_context.adapter.microphones(),
          [this](const Error &error) { failed(error); } })
    , m_shortcuts(m_context.adapter)
    , m_result({ m_context.adapter, m_time, [this](const QString &message) { setMessage(message); } })
    , m_kept({ m_context.adapter, m_context.transcriber, m_context.account,
          [this](const QString &id, const AudioData &audio) { sendAgain(id, audio); } })
    , m_recorder({ [this](const AudioData &clip, Callback<Done, Error> done) { handOver(clip, std::move(done)); },
          dependencies.microphone
              ? std::move(dependencies.microphone)
              : m_context.adapter.cues().withStartCue(m_context.adapter.microphones().request([this] {
                    // Setting the flag changes the label but sends no signal by itself.
                    m_defaultMicrophone = true;
                    emit talkChanged();
                })),
          295, m_time,
          [this](const QString &mediaType) {
              return m_context.adapter.keptClips().startJournal(m_context.account, mediaType);
          } })
{
    connect(&m_recorder, &InWindowRecorder::stateChanged, this, &RecordScreen::talkChanged);
    connect(&m_recorder, &InWindowRecorder::elapsedChanged, this, &RecordScreen::talkChanged);
    connect(&m_recorder, &InWindowRecorder::errorChanged, this, [this] {
        if (!m_recorder.error())
            return;
        // Only recorder errors get this cue; a refused permission or a failed resend goes straight
        // to `failed`.
        m_context.adapter.cues().play(Cue::Failed);
        failed(*m_recorder.error());
    });

    m_context.client.usage(whenAlive(this, [this](Result<UsageRecord, ApiError> usage) {
        if (usage)
            m_meter.setUsage(usage.value());
        else
            failed(usage.error());
    }));
    m_controls.load();
}

// Leaving the screen drops a recording in progress; a clip already handed over is left to the
// shell's transcriber.
RecordScreen::~RecordScreen() = default;

RecordScreen::Talk RecordScreen::talkState() const
{
    switch (m_recorder.state()) {
    case RecorderState::Idle:
        return Talk::Idle;
    case RecorderState::Requesting:
        return Talk::Requesting;
    case RecorderState::Recording:
        return Talk::Recording;
    case RecorderState::Uploading:
        return Talk::Uploading;
    case RecorderState::Done:
        return Talk::Done;
    case RecorderState::Failed:
        break;
    }
    return Talk::Failed;
}

QString RecordScreen::talkLabel() const
{
    switch (m_recorder.state()) {
    case RecorderState::Requesting:
        return QStringLiteral("Starting microphone\u2026");
    case RecorderState::Recording:
        return QStringLiteral("Recording ") + formatElapsed(m_recorder.elapsed()) + QStringLiteral(" \u00b7 ")
            + (m_defaultMicrophone ? defaultMicrophoneNote() : QStringLiteral("release or tap to finish"));
    case RecorderState::Uploading:
        return QStringLiteral("Transcribing\u2026");
    case RecorderState::Idle:
    case RecorderState::Done:
    case RecorderState::Failed:
        break;
    }
    return QStringLiteral("Hold to talk");
}

void RecordScreen::press()
{
    setMessage({});
    switch (m_recorder.state()) {
    case RecorderState::Requesting:
    case RecorderState::Recording:
        m_recorder.stop();
        // Forgets the press, so the release that follows doesn't stop the recorder a second time.
        m_pressedAt.reset();
        return;
    case RecorderState::Uploading:
        return;
    case RecorderState::Idle:
    case RecorderState::Done:
    case RecorderState::Failed:
        break;
    }
    // Timed from the press itself, so a wait for the permission counts towards the hold.
    m_pressedAt = m_time->now();
    m_defaultMicrophone = false;
    m_context.adapter.ensureMicPermission(whenAlive(this, [this](Result<bool, HostError> allowed) {
        // Both a refusal and a failed request become the same kind of error; only the failed
        // request carries a message.
        if (allowed.ok() && allowed.value())
            m_recorder.start();
        else
            failed(NotAllowedError { allowed.ok() ? QString() : allowed.error().message });
    }));
}

void RecordScreen::release()
{
    // With the 300 ms limit, pressing at 1000 and releasing at 1250 leaves the recording running
    // until the next press; releasing at 1300 stops it.
    if (m_pressedAt && m_time->now() - *m_pressedAt >= holdAtLeast)
        m_recorder.stop();
    m_pressedAt.reset();
}

void RecordScreen::handOver(const AudioData &clip, Callback<Done, Error> done)
{
    // No kept id marks the clip as new. A failure goes back to the recorder through `done`, not
    // straight to `failed`.
    send({ clip, m_context.account, std::nullopt }, std::move(done));
}

void RecordScreen::sendAgain(const QString &id, const AudioData &audio)
{
    setMessage({});
    // The recorder has no part in a resend, so its failure is reported here.
    send({ audio, m_context.account, id }, whenAlive(this, [this](Result<Done, Error> sent) {
        if (!sent)
            failed(sent.error());
    }));
}

void RecordScreen::send(const ClipToSend &clip, Callback<Done, Error> done)
{
    // The options in force now, when the clip is handed over, not when the recording started.
    const TranscribeOptions options = m_controls.transcribeOptions();
    // This can outlive the screen. While the card exists its present value counts, so switching
    // auto-copy off during the call prevents the copy; once the card is gone, the value at
    // hand-over decides.
    const auto autoCopy = [controls = QPointer<ControlsCard>(&m_controls), onAtHandOver = m_controls.autoCopy()] {
        const ControlsCard *card = controls.data();
        if (!card)
            return onAtHandOver;
        return card->autoCopy();
    };
    // Sent with the screen's client, whose account is the one the kept clips are listed for.
    m_context.transcriber.transcribe(m_context.client, clip, m_controls.tone(), options, autoCopy,
        whenAlive(this, [this, translating = options.translate, done](Result<Transcribed, Error> answer) {
            if (!answer) {
                done(err(std::move(answer).error()));
                return;
            }
            // The result and the meter are filled before `done` reports success.
            transcribed(answer.value(), translating);
            done(Done {});
        }));
}

void RecordScreen::transcribed(const Transcribed &answer, bool translating)
{
    const TranscriptionResult &result = answer.result;
    m_result.show(result);
    if (result.usage)
        m_meter.setUsage(*result.usage);
    // Text already in English needs no translation: an untranslated "de" answer brings the
    // message, an untranslated "en" one doesn't.
    if (translating && !result.translated && result.language != QStringLiteral("en"))
        setMessage(translationFailedMessage());
    // Comes last, so the message of a failed copy replaces the one above; `None` means no copy was
    // tried.
    if (answer.copy != Transcribed::Copy::None)
        m_result.copyFinished(answer.copy == Transcribed::Copy::Copied);
}

void RecordScreen::failed(const Error &error)
{
    if (isUnauthorized(error))
        m_context.signOut();
    else
        setMessage(userMessage(error));
}

void RecordScreen::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}

} // namespace parlora
