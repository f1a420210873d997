#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <span>

struct OpusEncoder;

namespace parlora {

// libopus tuned for dictation: 48 kHz mono speech (VOIP application) in 20 ms frames.
class OpusFrameEncoder
{
public:
    static constexpr int sampleRate = 48000;
    static constexpr int frameSamples = sampleRate / 50;
    // Chosen with bench/run.sh: about 2.4 KB/s of speech with the WebM container.
    static constexpr int defaultBitrate = 20000;

    // Null when libopus cannot make an encoder (it only fails to allocate).
    static std::unique_ptr<OpusFrameEncoder> create(int bitrate = defaultBitrate);
    ~OpusFrameEncoder();
    OpusFrameEncoder(const OpusFrameEncoder &) = delete;
    OpusFrameEncoder &operator=(const OpusFrameEncoder &) = delete;

    // One packet for one frame; empty when libopus reports an error.
    QByteArray encode(std::span<const qint16, frameSamples> frame);

    // Samples of delay that the decoder drops from the start (the "pre-skip").
    int preSkip() const { return m_preSkip; }

private:
    OpusFrameEncoder(OpusEncoder *encoder, int preSkip);

    OpusEncoder *m_encoder;
    int m_preSkip;
};

} // namespace parlora
