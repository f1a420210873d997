#include "fuzz/FuzzSupport.h"
#include "service/WebmOpus.h"

using namespace parlora;

// Any bytes sent as a recording: the demuxer refuses them or yields packets that are non-empty
// slices of the clip, no more than the recording limit can hold at 2.5 ms a packet.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view clip = fuzz::bytes(data, size);
    const auto track = service::demuxWebmOpus(clip, fuzz::recordingLimit);
    if (!track)
        return 0;
    const auto &packets = track.value().packets;
    fuzz::require(packets.size() <= static_cast<std::size_t>(fuzz::recordingLimit.count()) * 400,
        "no more packets than the recording limit holds");
    for (const std::string_view packet : packets) {
        fuzz::require(!packet.empty(), "no packet is empty");
        fuzz::require(packet.data() >= clip.data() && packet.data() + packet.size() <= clip.data() + clip.size(),
            "every packet lies inside the clip");
    }
    return 0;
}
