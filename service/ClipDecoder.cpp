/*
 * Turns a WebM/Opus clip into 16 kHz mono samples: the demuxer yields the packets, a single
 * decoder takes them in order, and the pre-skip is cut from the front at the end. The decoder
 * carries state from one packet to the next, so their sequence matters. On a failure the samples
 * decoded so far are discarded.
 */
#include "service/ClipDecoder.h"

#include "service/WebmOpus.h"

#include <opus.h>

#include <algorithm>
#include <memory>

namespace parlora::service {
namespace {

// Opus packets last at most 120 ms.
constexpr int maxPacketSamples = Pcm::sampleRate * 120 / 1000;
// Opus pre-skip is counted at this rate, whatever rate the decoder puts out.
constexpr int opusRate = 48000;

struct DecoderDeleter {
    void operator()(OpusDecoder *decoder) const { opus_decoder_destroy(decoder); }
};

ClipError clipError(DemuxError error)
{
    switch (error) {
    case DemuxError::NotOpus:
        return ClipError::NotOpus;
    case DemuxError::TooLong:
        return ClipError::TooLong;
    case DemuxError::Unreadable:
        break;
    }
    return ClipError::Unreadable;
}

} // namespace

Result<Pcm, ClipError> decodeClip(std::string_view webm, std::chrono::seconds maxDuration)
{
    auto track = demuxWebmOpus(webm, maxDuration);
    if (!track)
        return err(clipError(track.error()));

    int status = OPUS_OK;
    // A mono decoder mixes stereo streams down itself.
    const std::unique_ptr<OpusDecoder, DecoderDeleter> decoder(opus_decoder_create(Pcm::sampleRate, 1, &status));
    if (status != OPUS_OK)
        return err(ClipError::Unreadable);

    const std::size_t maxSamples = static_cast<std::size_t>(maxDuration.count()) * Pcm::sampleRate;
    Pcm pcm;
    std::int16_t buffer[maxPacketSamples];
    for (const std::string_view packet : track.value().packets) {
        const int decoded = opus_decode(decoder.get(), reinterpret_cast<const unsigned char *>(packet.data()),
            static_cast<opus_int32>(packet.size()), buffer, maxPacketSamples, 0);
        if (decoded < 0)
            return err(ClipError::Unreadable);
        pcm.samples.insert(pcm.samples.end(), buffer, buffer + decoded);
        // Checked after every packet, so the samples overshoot the limit by one packet at most.
        if (pcm.samples.size() > maxSamples)
            return err(ClipError::TooLong);
    }
    // A pre-skip of 312 becomes 104 samples at 16 kHz. A clip shorter than its pre-skip loses
    // everything and ends as Empty.
    const std::size_t preSkip = static_cast<std::size_t>(track.value().preSkip) * Pcm::sampleRate / opusRate;
    pcm.samples.erase(
        pcm.samples.begin(), pcm.samples.begin() + static_cast<std::ptrdiff_t>(std::min(preSkip, pcm.samples.size())));
    if (pcm.samples.empty())
        return err(ClipError::Empty);
    return pcm;
}

} // namespace parlora::service
