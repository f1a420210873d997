#pragma once

#include "base/Async.h"
#include "ui/core/audio/AudioStream.h"
#include "ui/core/audio/Timekeeper.h"
#include "ui/core/errors/Error.h"
#include "ui/core/keptclips/ClipJournal.h"
#include "ui/core/service/Records.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace parlora {

class Capture;

enum class RecorderState { Idle, Requesting, Recording, Uploading, Done, Failed };

// Takes a finished clip and completes, or fails.
using OnAudio = std::function<void(const AudioData &clip, Callback<Done, Error> done)>;

struct RecorderOptions {
    OnAudio onAudio {};
    // The system's microphone when empty.
    GetStream getStream {};
    int maxSeconds = 295;
    // The system's clock and timers when null.
    std::shared_ptr<Timekeeper> timekeeper {};
    // The journal the clip is written to while it is recorded and sent; none when empty.
    OpenJournal openJournal {};
};

// The record screen's talk button: records until stop() or the length limit, then hands the
// clip to onAudio. Its owner shows state(), error() and elapsed() and hears of every change.
// Destroying it is the owner going away: the recording is dropped, the microphone released and
// nothing is sent.
class InWindowRecorder : public QObject
{
    Q_OBJECT

public:
    explicit InWindowRecorder(RecorderOptions options, QObject *parent = nullptr);
    ~InWindowRecorder() override;

    // The recorder always calls the one given last.
    void setOnAudio(OnAudio onAudio) { m_options.onAudio = std::move(onAudio); }

    RecorderState state() const { return m_state; }
    const std::optional<Error> &error() const { return m_error; }
    int elapsed() const { return m_elapsed; }

    // Ignored while requesting, recording or uploading.
    void start();
    // While the microphone is being requested, drops the request; while recording, finishes
    // the recording; otherwise does nothing.
    void stop();

signals:
    void stateChanged(RecorderState state);
    void errorChanged();
    void elapsedChanged(int seconds);

private:
    void granted(std::shared_ptr<AudioStream> stream);
    void tick(int seconds);
    void captureFinished();
    void fail(Error error);
    void setState(RecorderState state);
    void setError(std::optional<Error> error);
    void setElapsed(int seconds);

    RecorderOptions m_options;
    RecorderState m_state = RecorderState::Idle;
    std::optional<Error> m_error;
    int m_elapsed = 0;
    bool m_cancelRequested = false;
    std::unique_ptr<Capture> m_capture;
    std::unique_ptr<ClipJournal> m_journal;
};

} // namespace parlora
