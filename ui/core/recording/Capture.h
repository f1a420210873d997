#pragma once

#include "base/Result.h"
#include "ui/core/audio/AudioStream.h"
#include "ui/core/audio/OpusWebmEncoder.h"
#include "ui/core/audio/Timekeeper.h"
#include "ui/core/service/Records.h"

#include <QByteArrayList>
#include <QObject>

#include <functional>
#include <memory>

namespace parlora {

// One recording, the core that the session and the in-window recorder share: the microphone
// stream, the encoder running on it with the chunks it delivered, and the 250 ms timer that
// reports the elapsed seconds. Each recording keeps its own chunks, so a late chunk of an
// abandoned recording can never end up in the next one.
class Capture : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds timeslice { 250 };
    static constexpr std::chrono::milliseconds tickInterval { 250 };

    // Each chunk of the encoder as it comes, with the time since the start.
    using OnChunk = std::function<void(const QByteArray &chunk, std::chrono::milliseconds elapsed)>;

    // Starts recording `stream`: creates the WebM/Opus encoder, notes the start time, starts the timer that calls
    // `onTick` with the whole seconds since then, and starts the encoder. Fails, with the stream stopped, when the
    // encoder cannot be made.
    static Result<std::unique_ptr<Capture>, Error> begin(std::shared_ptr<AudioStream> stream,
        std::shared_ptr<Timekeeper> timekeeper, std::function<void(int)> onTick, OnChunk onChunk = {});

    // Abandons a recording still running: its encoder stops without a clip and the microphone is
    // released.
    ~Capture() override;

    // Asks the encoder to stop; finished() follows once its last chunk has come. Does nothing
    // once the encoder has stopped.
    void stop();

    bool isFinished() const { return m_finished; }
    QString mediaType() const { return m_encoder->mimeType(); }

    // All chunks joined, labelled with the encoder's media type and the time from the start to
    // the encoder's stop; complete once finished() came.
    const AudioData &clip() const { return m_clip; }

signals:
    // The encoder has stopped, asked to or because the microphone went away: the timer is
    // cleared, the microphone released and the clip built. Comes once, from the event loop.
    void finished();

private:
    Capture(std::shared_ptr<AudioStream> stream, std::unique_ptr<OpusWebmEncoder> encoder,
        std::shared_ptr<Timekeeper> timekeeper, OnChunk onChunk);
    void finish();
    void releaseMicrophone();

    std::shared_ptr<AudioStream> m_stream;
    std::unique_ptr<OpusWebmEncoder> m_encoder;
    std::shared_ptr<Timekeeper> m_timekeeper;
    std::chrono::milliseconds m_startedAt;
    OnChunk m_onChunk;
    QByteArrayList m_chunks;
    std::unique_ptr<Ticker> m_ticker;
    AudioData m_clip;
    bool m_finished = false;
};

} // namespace parlora
