/*
 * Turns captured samples into a WebM byte stream: take() cuts them into whole frames,
 * encodeFrame() compresses each and queues its packet in the writer, and deliver() hands out what
 * the writer has gathered. Timestamps come from the count of frames, not from the time samples
 * arrive. Samples that come before start() are dropped. Since stop() cuts the stream connections,
 * one object serves one recording.
 */
#include "ui/core/audio/OpusWebmEncoder.h"

#include "ui/core/audio/Logging.h"

#include <algorithm>
#include <array>

namespace parlora {

namespace {

const QString webmOpus = QStringLiteral("audio/webm;codecs=opus");
// Multiplying before dividing keeps the integer arithmetic exact: 1000 * 960 / 48000 = 20 ms.
constexpr std::chrono::milliseconds frameDuration { 1000 * OpusFrameEncoder::frameSamples
    / OpusFrameEncoder::sampleRate };

} // namespace

bool OpusWebmEncoder::isTypeSupported(const QString &mimeType)
{
    return mimeType == webmOpus || mimeType == QLatin1String("audio/webm");
}

Result<std::unique_ptr<OpusWebmEncoder>, Error> OpusWebmEncoder::create(
    const AudioStream &stream, const QString &mimeType, std::shared_ptr<Timekeeper> timekeeper, int bitrate)
{
    if (!mimeType.isEmpty() && !isTypeSupported(mimeType))
        return err(Error(Failure { QStringLiteral("Recording as %1 is not supported.").arg(mimeType) }));
    auto opus = OpusFrameEncoder::create(bitrate);
    if (!opus)
        return err(Error(Failure { QStringLiteral("The audio encoder could not be started.") }));
    return std::unique_ptr<OpusWebmEncoder>(new OpusWebmEncoder(stream, std::move(opus), std::move(timekeeper)));
}

OpusWebmEncoder::OpusWebmEncoder(
    const AudioStream &stream, std::unique_ptr<OpusFrameEncoder> opus, std::shared_ptr<Timekeeper> timekeeper)
    : m_opus(std::move(opus))
    , m_writer({ .channels = 1, .sampleRate = OpusFrameEncoder::sampleRate, .preSkip = m_opus->preSkip() })
    , m_timekeeper(std::move(timekeeper))
{
    m_partialFrame.reserve(OpusFrameEncoder::frameSamples);
    // The span only borrows the stream's buffer, so take() has to run inside the emit, while the
    // samples are still there.
    m_capture = connect(&stream, &AudioStream::captured, this, &OpusWebmEncoder::take, Qt::DirectConnection);
    m_end = connect(&stream, &AudioStream::ended, this, &OpusWebmEncoder::stop);
}

QString OpusWebmEncoder::mimeType() const
{
    return webmOpus;
}

void OpusWebmEncoder::start(std::chrono::milliseconds timeslice)
{
    if (m_recording)
        return;
    m_recording = true;
    m_slicer = m_timekeeper->every(timeslice, [this] { deliver(); });
}

void OpusWebmEncoder::stop()
{
    if (!m_recording)
        return;
    m_recording = false;
    m_slicer.reset();
    disconnect(m_capture);
    disconnect(m_end);
    if (!m_partialFrame.empty()) {
        // Opus takes full frames only, so the rest is padded with silence: 300 left-over samples
        // get 660 zeros.
        m_partialFrame.resize(OpusFrameEncoder::frameSamples, 0);
        encodeFrame(std::span<const qint16, OpusFrameEncoder::frameSamples>(m_partialFrame));
        m_partialFrame.clear();
    }
    // One frame of silence pushes the encoder's lookahead out, so that the last milliseconds of
    // speech are not lost.
    if (m_framesWritten > 0) {
        static constexpr std::array<qint16, OpusFrameEncoder::frameSamples> silence {};
        encodeFrame(silence);
    }
    // The last chunk goes out before stopped(), so a listener may treat stopped() as the end of
    // the bytes.
    whenAlive(this, [this] {
        deliver();
        emit stopped();
    })();
}

void OpusWebmEncoder::take(std::span<const qint16> samples)
{
    if (!m_recording)
        return;
    // Capture comes in pieces of any length; the encoder takes whole 20 ms frames.
    while (!samples.empty()) {
        // A whole frame is encoded straight from the caller's buffer, but only when nothing is
        // held back; otherwise newer samples would overtake the older ones in m_partialFrame.
        if (m_partialFrame.empty() && samples.size() >= OpusFrameEncoder::frameSamples) {
            encodeFrame(samples.first<OpusFrameEncoder::frameSamples>());
            samples = samples.subspan(OpusFrameEncoder::frameSamples);
            continue;
        }
        // With 700 samples held and 500 arriving there is room for 260: they complete the frame,
        // and the other 240 start the next one on the following pass.
        const auto room = OpusFrameEncoder::frameSamples - m_partialFrame.size();
        const auto piece = samples.first(std::min(room, samples.size()));
        m_partialFrame.insert(m_partialFrame.end(), piece.begin(), piece.end());
        samples = samples.subspan(piece.size());
        if (m_partialFrame.size() == OpusFrameEncoder::frameSamples) {
            encodeFrame(std::span<const qint16, OpusFrameEncoder::frameSamples>(m_partialFrame));
            m_partialFrame.clear();
        }
    }
}

void OpusWebmEncoder::encodeFrame(std::span<const qint16, OpusFrameEncoder::frameSamples> frame)
{
    QByteArray packet = m_opus->encode(frame);
    // A frame that failed to encode still takes its place in time, so later frames stay in step.
    if (!packet.isEmpty())
        m_writer.addFrame(std::move(packet), m_framesWritten * frameDuration);
    ++m_framesWritten;
}

void OpusWebmEncoder::deliver()
{
    // A slice in which no packet was added yields no bytes, and then no signal.
    const QByteArray chunk = m_writer.takeBytes();
    if (!chunk.isEmpty())
        emit dataAvailable(chunk);
}

} // namespace parlora
