/*
 * Records one clip from an audio stream, collecting the encoder's chunks in memory and joining
 * them at the end. begin() makes the encoder and then the Capture, whose constructor connects to
 * the encoder's signals. A normal end goes from stop() through the encoder's stopped signal to
 * finish(), which fills m_clip and emits finished().
 */
#include "ui/core/recording/Capture.h"

#include "ui/core/recording/Logging.h"

namespace parlora {

Result<std::unique_ptr<Capture>, Error> Capture::begin(std::shared_ptr<AudioStream> stream,
    std::shared_ptr<Timekeeper> timekeeper, std::function<void(int)> onTick, OnChunk onChunk)
{
    auto encoder = OpusWebmEncoder::create(*stream, {}, timekeeper);
    if (!encoder.ok()) {
        // No Capture exists yet to release the stream, so it is stopped here.
        stream->stop();
        return err(std::move(encoder).error());
    }
    std::unique_ptr<Capture> capture(
        new Capture(std::move(stream), std::move(encoder).value(), timekeeper, std::move(onChunk)));
    const auto startedAt = capture->m_startedAt;
    // The callback holds copies of the timekeeper and start time, not the Capture. Rounding down
    // makes 1999 ms report as 1 second.
    capture->m_ticker = timekeeper->every(tickInterval, [timekeeper, startedAt, onTick = std::move(onTick)] {
        const auto elapsed = std::chrono::floor<std::chrono::seconds>(timekeeper->now() - startedAt);
        onTick(int(elapsed.count()));
    });
    // Started last, when the signals are connected and the ticker is set.
    capture->m_encoder->start(timeslice);
    return capture;
}

Capture::Capture(std::shared_ptr<AudioStream> stream, std::unique_ptr<OpusWebmEncoder> encoder,
    std::shared_ptr<Timekeeper> timekeeper, OnChunk onChunk)
    : m_stream(std::move(stream))
    , m_encoder(std::move(encoder))
    , m_timekeeper(std::move(timekeeper))
    , m_startedAt(m_timekeeper->now())
    , m_onChunk(std::move(onChunk))
{
    connect(m_encoder.get(), &OpusWebmEncoder::dataAvailable, this, [this](const QByteArray &chunk) {
        if (chunk.isEmpty())
            return;
        m_chunks.append(chunk);
        if (m_onChunk)
            m_onChunk(chunk, m_timekeeper->now() - m_startedAt);
    });
    connect(m_encoder.get(), &OpusWebmEncoder::stopped, this, &Capture::finish);
}

Capture::~Capture()
{
    // Disconnecting first keeps the encoder's stopped signal from running finish() on an object
    // being destroyed, so an abandoned capture emits no finished().
    m_encoder->disconnect(this);
    m_encoder->stop();
    releaseMicrophone();
}

void Capture::stop()
{
    m_encoder->stop();
}

void Capture::finish()
{
    releaseMicrophone();
    m_clip = { m_chunks.join(), m_encoder->mimeType(), m_timekeeper->now() - m_startedAt };
    m_chunks.clear();
    // The clip and this flag are set before the signal, so a directly connected receiver finds
    // both ready.
    m_finished = true;
    qCDebug(lcRecording) << "clip of" << m_clip.bytes.size() << "bytes," << m_clip.mediaType;
    emit finished();
}

// Runs a second time when a finished capture is destroyed, hence the test of m_stream.
void Capture::releaseMicrophone()
{
    m_ticker.reset();
    if (m_stream)
        m_stream->stop();
    m_stream.reset();
}

} // namespace parlora
