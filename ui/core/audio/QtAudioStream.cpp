/*
 * Captures from one input device and passes the sound on as 16-bit samples, whatever format the
 * device delivers. open() settles the format and start() connects the source; from then on each
 * readyRead goes through readAvailable() and samplesOf() to captured(). A failed source or a
 * vanished device leads to end(), which stops the capture and emits ended(), whereas a plain
 * stop() ends it without that signal. m_source is also the mark of a live stream: it is set while
 * capturing and null afterwards.
 */
#include "ui/core/audio/QtAudioStream.h"

#include "ui/core/audio/Logging.h"

#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace parlora {

namespace {

// Qt delivers audio about every 20 ms with this buffer, one Opus frame.
constexpr qint64 bufferMicroseconds = 20'000;
// A device that disappears is noticed at the next check, so about half a second later at worst.
constexpr std::chrono::milliseconds deviceCheckInterval { 500 };

QAudioFormat captureFormat(QAudioFormat::SampleFormat sampleFormat)
{
    QAudioFormat format;
    format.setSampleRate(AudioStream::sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(sampleFormat);
    return format;
}

qint16 toInt16(float sample)
{
    // The scale is 32767, so 0.5 becomes 16384 and -1.0 becomes -32767. Clamping first keeps
    // louder samples from overflowing the 16 bits.
    constexpr float scale = std::numeric_limits<qint16>::max();
    return qint16(std::lround(std::clamp(sample, -1.0F, 1.0F) * scale));
}

} // namespace

Result<std::shared_ptr<QtAudioStream>, Error> QtAudioStream::open(const QAudioDevice &device)
{
    if (device.isNull())
        return err(Error(MicrophoneUnavailable { MicrophoneUnavailable::Reason::Missing }));
    // 16-bit is what the encoder takes; sound servers that lack it offer floating point.
    QAudioFormat format = captureFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format = captureFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format))
        return err(Error(Failure { QStringLiteral("The microphone cannot record 48 kHz mono audio.") }));

    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<QtAudioStream> stream(new QtAudioStream(format));
    if (auto failure = stream->start(device))
        return err(std::move(*failure));
    return stream;
}

QtAudioStream::QtAudioStream(const QAudioFormat &format) : m_format(format)
{ }

QtAudioStream::~QtAudioStream()
{
    stop();
}

std::optional<Error> QtAudioStream::start(const QAudioDevice &device)
{
    m_source = std::make_unique<QAudioSource>(device, m_format);
    // The size depends on the format: 20 ms are 960 samples, so 1920 bytes as 16-bit integers and
    // 3840 as floats.
    m_source->setBufferSize(m_format.bytesForDuration(bufferMicroseconds));
    m_input = m_source->start();
    // Read now, because stop() below destroys the source along with its error.
    const QAudio::Error error = m_source->error();
    if (!m_input || error != QAudio::NoError) {
        qCWarning(lcAudio) << "cannot open" << device.description() << error;
        stop();
        // The sound server grants every local client its sources, so an open error here is a
        // device that went away or is held, never a refusal.
        if (error == QAudio::OpenError)
            return Error(MicrophoneUnavailable { MicrophoneUnavailable::Reason::Unopenable });
        return Error(Failure { QStringLiteral("The microphone could not be started.") });
    }
    qCDebug(lcAudio) << "capturing from" << device.description() << m_format.sampleFormat();
    // Connected only after a successful start, so a failed open is reported by its return value
    // alone and never by ended().
    connect(m_input, &QIODevice::readyRead, this, &QtAudioStream::readAvailable);
    connect(m_source.get(), &QAudioSource::stateChanged, this, &QtAudioStream::onStateChanged);
    m_deviceId = device.id();
    connect(&m_deviceCheck, &QTimer::timeout, this, &QtAudioStream::checkDeviceStillThere);
    m_deviceCheck.start(deviceCheckInterval);
    return std::nullopt;
}

void QtAudioStream::stop()
{
    // Makes a repeated call harmless, including the one from the destructor.
    if (!m_source)
        return;
    // Disconnected before the source is stopped, so that its change to the stopped state does not
    // come back into onStateChanged().
    m_source->disconnect(this);
    m_deviceCheck.stop();
    if (m_input)
        m_input->disconnect(this);
    m_source->stop();
    m_source.reset();
    // The source owns this device, so the pointer must not outlive it; readAvailable() also tests
    // it before each read.
    m_input = nullptr;
}

void QtAudioStream::onStateChanged(QAudio::State state)
{
    if (state == QAudio::StoppedState && m_source->error() != QAudio::NoError) {
        qCWarning(lcAudio) << "the microphone failed:" << m_source->error();
        end();
    }
}

void QtAudioStream::checkDeviceStillThere()
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (std::none_of(
            inputs.begin(), inputs.end(), [this](const QAudioDevice &input) { return input.id() == m_deviceId; })) {
        qCWarning(lcAudio) << "the microphone went away";
        end();
    }
}

void QtAudioStream::end()
{
    // Not from inside a signal of the source: stop() destroys it.
    whenAlive(this, [this] {
        // The failure handler and the device check can each schedule an end, and the owner may
        // call stop() in between. Whoever comes first clears the source, so ended() is not emitted
        // a second time.
        if (!isLive())
            return;
        stop();
        emit ended();
    })();
}

void QtAudioStream::readAvailable()
{
    // The device is unbuffered, so readAll() would see nothing: read in pieces until it is dry.
    constexpr qint64 piece = 8192;
    // Begins with the bytes of a sample that the previous read cut in two.
    QByteArray bytes = m_partialSample;
    // A full piece means there may be more, a shorter one that the device is dry: 20000 waiting
    // bytes are read as 8192, 8192 and 3616. A read error counts as zero bytes and ends the loop
    // too.
    for (qint64 read = piece; read == piece && m_input;) {
        const qsizetype before = bytes.size();
        bytes.resize(before + piece);
        read = std::max<qint64>(m_input->read(bytes.data() + before, piece), 0);
        bytes.truncate(before + read);
    }
    const auto samples = samplesOf(bytes);
    if (!samples.empty())
        emit captured(samples);
}

std::span<const qint16> QtAudioStream::samplesOf(const QByteArray &bytes)
{
    const qsizetype bytesPerSample = m_format.sampleFormat() == QAudioFormat::Int16 ? sizeof(qint16) : sizeof(float);
    // With 4-byte floats, 4098 bytes give 1024 samples and leave 2 bytes for the next call.
    const qsizetype count = bytes.size() / bytesPerSample;
    // A sample split between two reads waits for its other half.
    m_partialSample = bytes.sliced(count * bytesPerSample);
    m_converted.resize(size_t(count));
    if (count == 0)
        return {};
    if (m_format.sampleFormat() == QAudioFormat::Int16) {
        std::memcpy(m_converted.data(), bytes.constData(), size_t(count) * sizeof(qint16));
    } else {
        for (qsizetype i = 0; i < count; ++i) {
            float sample = 0;
            std::memcpy(&sample, bytes.constData() + i * bytesPerSample, sizeof sample);
            m_converted[size_t(i)] = toInt16(sample);
        }
    }
    // The span points into m_converted, so it holds only until the next call.
    return m_converted;
}

} // namespace parlora
