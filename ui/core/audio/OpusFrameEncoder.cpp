#include "ui/core/audio/OpusFrameEncoder.h"

#include "ui/core/audio/Logging.h"

#include <opus/opus.h>

namespace parlora {

namespace {

constexpr int complexity = 1;

} // namespace

std::unique_ptr<OpusFrameEncoder> OpusFrameEncoder::create(int bitrate)
{
    int status = OPUS_OK;
    OpusEncoder *encoder = opus_encoder_create(sampleRate, 1, OPUS_APPLICATION_VOIP, &status);
    if (status != OPUS_OK) {
        qCWarning(lcAudio) << "opus encoder:" << opus_strerror(status);
        return nullptr;
    }
    opus_int32 lookahead = 0;
    opus_encoder_ctl(encoder, OPUS_SET_BITRATE(bitrate));
    opus_encoder_ctl(encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    // Speech recognisers listen up to 8 kHz; wideband keeps Opus in its speech mode (SILK), and
    // a low complexity keeps encoding cheap: see bench/run.sh.
    opus_encoder_ctl(encoder, OPUS_SET_MAX_BANDWIDTH(OPUS_BANDWIDTH_WIDEBAND));
    opus_encoder_ctl(encoder, OPUS_SET_COMPLEXITY(complexity));
    opus_encoder_ctl(encoder, OPUS_GET_LOOKAHEAD(&lookahead));
    return std::unique_ptr<OpusFrameEncoder>(new OpusFrameEncoder(encoder, lookahead));
}

OpusFrameEncoder::OpusFrameEncoder(OpusEncoder *encoder, int preSkip) : m_encoder(encoder), m_preSkip(preSkip)
{ }

OpusFrameEncoder::~OpusFrameEncoder()
{
    opus_encoder_destroy(m_encoder);
}

QByteArray OpusFrameEncoder::encode(std::span<const qint16, frameSamples> frame)
{
    // The largest packet Opus makes for one frame.
    constexpr int maxPacket = 1275;
    QByteArray packet(maxPacket, Qt::Uninitialized);
    const opus_int32 size = opus_encode(
        m_encoder, frame.data(), frameSamples, reinterpret_cast<unsigned char *>(packet.data()), maxPacket);
    if (size < 0) {
        qCWarning(lcAudio) << "opus encode:" << opus_strerror(size);
        return {};
    }
    packet.truncate(size);
    return packet;
}

} // namespace parlora
