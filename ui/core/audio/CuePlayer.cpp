/*
 * Synthesizes the cue tones as PCM samples, plays them through an audio sink, and keeps the start
 * cue out of recordings. play() builds or reuses the sink for the current output and feeds it from
 * a buffer member. withStartCue() wraps a microphone request: when the stream opens, the cue
 * starts and the stream is passed on inside a wrapper that replaces its first samples with
 * silence. Both ask the `allowed` callback anew, so a changed setting takes effect at the next
 * cue.
 */
#include "ui/core/audio/CuePlayer.h"

#include "ui/core/audio/Logging.h"

#include <QAudioSink>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QPointer>

#include <cmath>
#include <numbers>

namespace parlora {
namespace {

struct Tone {
    double hertz;
    int milliseconds;
};

// Quiet, with 8 ms ramps so no tone starts or ends on a click.
QByteArray tones(std::initializer_list<Tone> parts)
{
    constexpr double level = 0.12 * 32767;
    // The ramp's length in samples: 0.008 * 48000 = 384.
    constexpr double ramp = 0.008 * AudioStream::sampleRate;
    QByteArray pcm;
    for (const Tone &tone : parts) {
        const int count = tone.milliseconds * AudioStream::sampleRate / 1000;
        for (int i = 0; i < count; ++i) {
            // Rises from 0 at the first sample to 1 at sample 384 and falls back to 0 at the last.
            // A 60 ms tone has 2880 samples, so i = 2879 gives 0 again, and the next tone can
            // restart its phase without a jump.
            const double envelope = std::min({ 1.0, i / ramp, (count - 1 - i) / ramp });
            const double phase = 2 * std::numbers::pi * tone.hertz * i / AudioStream::sampleRate;
            const auto sample = qint16(std::lround(level * envelope * std::sin(phase)));
            pcm.append(reinterpret_cast<const char *>(&sample), sizeof sample);
        }
    }
    return pcm;
}

// A stream whose first samples are silenced while the start cue sounds.
class CueMutedStream final : public AudioStream
{
public:
    explicit CueMutedStream(std::shared_ptr<AudioStream> inner) : m_inner(std::move(inner))
    {
        m_opened.start();
        connect(m_inner.get(), &AudioStream::captured, this, [this](std::span<const qint16> samples) {
            // Muting goes by arrival time and by whole pieces: one that arrives at 399 ms is
            // silenced entirely. The silence has the same length, so the recording's timing
            // doesn't shift.
            if (m_opened.elapsed() >= CuePlayer::startMuted.count()) {
                emit captured(samples);
                return;
            }
            m_silence.assign(samples.size(), 0);
            emit captured(m_silence);
        });
        connect(m_inner.get(), &AudioStream::ended, this, &AudioStream::ended);
    }

    void stop() override { m_inner->stop(); }
    bool isLive() const override { return m_inner->isLive(); }

private:
    std::shared_ptr<AudioStream> m_inner;
    QElapsedTimer m_opened;
    std::vector<qint16> m_silence;
};

} // namespace

QByteArray cueSamples(Cue cue)
{
    switch (cue) {
    case Cue::Start:
        // 60 ms and 70 ms make 130 ms, or 6240 samples in 12480 bytes.
        return tones({ { 660, 60 }, { 880, 70 } });
    case Cue::Inserted:
        return tones({ { 880, 60 }, { 1175, 80 } });
    case Cue::Failed:
        return tones({ { 440, 90 }, { 330, 120 } });
    }
    Q_UNREACHABLE();
}

CuePlayer::CuePlayer(std::function<bool()> allowed, QAudioDevice output, QObject *parent)
    : QObject(parent), m_allowed(std::move(allowed)), m_output(std::move(output))
{ }

// Defined here because destroying the sink needs the complete QAudioSink type, which the header
// only declares.
CuePlayer::~CuePlayer() = default;

void CuePlayer::play(Cue cue)
{
    if (!m_allowed())
        return;
    // The default output of now: headphones plugged in since the last cue take it.
    const QAudioDevice output = m_output.isNull() ? QMediaDevices::defaultAudioOutput() : m_output;
    if (!m_sink || m_sinkOutput != output) {
        QAudioFormat format;
        format.setSampleRate(AudioStream::sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // Dropped before the check, so that without a usable output no sink is left and the next
        // cue tries again.
        m_sink.reset();
        if (output.isNull() || !output.isFormatSupported(format)) {
            qCInfo(lcAudio) << "no output for the sound cues";
            return;
        }
        m_sink = std::make_unique<QAudioSink>(output, format);
        m_sinkOutput = output;
    }
    // A new cue cuts off the one still sounding. The sink must let go of the buffer first, and
    // QBuffer takes new data only while closed. The buffer is a member because the sink goes on
    // reading it after play() returns.
    m_sink->stop();
    m_playing.close();
    m_playing.setData(cueSamples(cue));
    m_playing.open(QIODevice::ReadOnly);
    m_sink->start(&m_playing);
}

GetStream CuePlayer::withStartCue(GetStream microphone)
{
    return [self = QPointer(this), microphone = std::move(microphone)](StreamReply done) {
        microphone([self, done = std::move(done)](Result<std::shared_ptr<AudioStream>, Error> stream) {
            // A failure, a destroyed player or a disallowed cue passes the result on as it came,
            // with nothing muted.
            if (!stream.ok() || !self || !self->m_allowed()) {
                done(std::move(stream));
                return;
            }
            self->play(Cue::Start);
            done(std::shared_ptr<AudioStream>(std::make_shared<CueMutedStream>(std::move(stream).value())));
        });
    };
}

} // namespace parlora
