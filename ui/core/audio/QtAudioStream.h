#pragma once

#include "ui/core/audio/AudioStream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace parlora {

// Capture from one input device through QAudioSource, as 48 kHz mono 16-bit samples.
class QtAudioStream final : public AudioStream
{
    Q_OBJECT

public:
    // Opens the device and starts capturing; fails when the device cannot be opened.
    static Result<std::shared_ptr<QtAudioStream>, Error> open(const QAudioDevice &device);
    ~QtAudioStream() override;

    void stop() override;
    bool isLive() const override { return m_source != nullptr; }

private:
    explicit QtAudioStream(const QAudioFormat &format);
    std::optional<Error> start(const QAudioDevice &device);
    void readAvailable();
    void onStateChanged(QAudio::State state);
    void checkDeviceStillThere();
    void end();
    std::span<const qint16> samplesOf(const QByteArray &bytes);

    QAudioFormat m_format;
    QByteArray m_deviceId;
    // Qt 6.4's PulseAudio backend reports no error when its device goes away, nor a change of
    // the device list, so the list is looked at now and then.
    QTimer m_deviceCheck;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
    QByteArray m_partialSample;
    std::vector<qint16> m_converted;
};

} // namespace parlora
