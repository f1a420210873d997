#pragma once

#include "base/Async.h"
#include "ui/core/audio/AudioStream.h"
#include "ui/core/audio/Timekeeper.h"
#include "ui/core/errors/Error.h"
#include "ui/core/keptclips/ClipJournal.h"
#include "ui/core/recording/DictationPhase.h"
#include "ui/core/service/Records.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace parlora {

class Capture;

// What stop() yields: the transcription, or none.
using StopResult = std::optional<TranscriptionResult>;

// Sends a clip to be transcribed and completes with the result or the failure.
using Transcribe = std::function<void(const AudioData &clip, Callback<TranscriptionResult, Error> done)>;

struct SessionOptions {
    Transcribe transcribe {};
    // The system's microphone when empty.
    GetStream getStream {};
    int maxSeconds = 295;
    // Called every 250 ms with the whole seconds recorded so far.
    std::function<void(int seconds)> onTick {};
    // Called once per recording when maxSeconds is reached; stopping is the caller's decision.
    std::function<void()> onLimit {};
    // Called with a clip whose transcription failed in a way that keepsClip() keeps, before the
    // failure is yielded; never for a cancelled cycle.
    std::function<void(const AudioData &clip)> keep {};
    // The system's clock and timers when null.
    std::shared_ptr<Timekeeper> timekeeper {};
    // The journal the clip is written to while it is recorded and sent, of the encoder's media
    // type; none when empty.
    OpenJournal openJournal {};
};

// One dictation cycle driven by the global shortcut: records the microphone until stop(), then
// transcribes the clip. cancel() ends any cycle at once; a generation counter makes sure that
// nothing of a cancelled cycle reaches the caller. Use it on one thread; destroying it cancels.
class RecordingSession : public QObject
{
    Q_OBJECT

public:
    explicit RecordingSession(SessionOptions options);
    ~RecordingSession() override;

    DictationPhase phase() const { return m_phase; }

    // Completes when recording has begun, or was abandoned because of a cancel; fails when the
    // microphone can't be had. Does nothing (and completes) unless idle.
    void start(Callback<Done, Error> done);

    // Yields the transcription, or none when there is nothing to yield (not recording, no audio,
    // cancelled meanwhile); fails when the transcription fails. Call it after start() completed.
    void stop(Callback<StopResult, Error> done);

    // Takes effect at once: back to idle, the microphone released, nothing more yielded.
    void cancel();

private:
    void began(quint64 generation, std::shared_ptr<AudioStream> stream, Callback<Done, Error> done);
    void tick(quint64 generation, int seconds);
    void transcribe(quint64 generation, const AudioData &clip, Callback<StopResult, Error> done);

    SessionOptions m_options;
    DictationPhase m_phase = DictationPhase::Idle;
    quint64 m_generation = 0;
    std::unique_ptr<Capture> m_capture;
    std::unique_ptr<ClipJournal> m_journal;
    bool m_limitReported = false;
};

std::unique_ptr<RecordingSession> createSession(SessionOptions options);

} // namespace parlora
