#pragma once

#include "base/Result.h"
#include "ui/core/audio/AudioStream.h"
#include "ui/core/audio/OpusFrameEncoder.h"
#include "ui/core/audio/Timekeeper.h"
#include "ui/core/audio/WebmWriter.h"

#include <QByteArray>
#include <QObject>

#include <memory>
#include <vector>

namespace parlora {

// Records a stream as WebM with Opus, the way a browser's media recorder does: once started, it
// delivers the bytes encoded so far every time slice and a last chunk when it stops, then says it
// has stopped. The chunks joined in order are one WebM file. It stops by itself when the stream
// ends.
class OpusWebmEncoder : public QObject
{
    Q_OBJECT

public:
    static bool isTypeSupported(const QString &mimeType);

    // `mimeType` is a supported type or empty (the default, WebM with Opus). Fails only when
    // libopus cannot make an encoder.
    static Result<std::unique_ptr<OpusWebmEncoder>, Error> create(const AudioStream &stream, const QString &mimeType,
        std::shared_ptr<Timekeeper> timekeeper, int bitrate = OpusFrameEncoder::defaultBitrate);

    // "audio/webm;codecs=opus", whichever supported type was asked for.
    QString mimeType() const;
    bool isRecording() const { return m_recording; }

    void start(std::chrono::milliseconds timeslice);
    // Encodes what is left; the last chunk and stopped() follow from the event loop. Does
    // nothing unless recording.
    void stop();

signals:
    void dataAvailable(const QByteArray &chunk);
    void stopped();

private:
    OpusWebmEncoder(
        const AudioStream &stream, std::unique_ptr<OpusFrameEncoder> opus, std::shared_ptr<Timekeeper> timekeeper);

    void take(std::span<const qint16> samples);
    void encodeFrame(std::span<const qint16, OpusFrameEncoder::frameSamples> frame);
    void deliver();

    std::unique_ptr<OpusFrameEncoder> m_opus;
    WebmWriter m_writer;
    std::shared_ptr<Timekeeper> m_timekeeper;
    std::unique_ptr<Ticker> m_slicer;
    std::vector<qint16> m_partialFrame;
    qint64 m_framesWritten = 0;
    bool m_recording = false;
    QMetaObject::Connection m_capture;
    QMetaObject::Connection m_end;
};

} // namespace parlora
