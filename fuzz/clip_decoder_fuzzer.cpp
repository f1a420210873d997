#include "fuzz/FuzzSupport.h"
#include "service/ClipDecoder.h"

using namespace parlora;

// Any bytes sent as a recording: decoding refuses them or yields sound no longer than the
// recording limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto pcm = service::decodeClip(fuzz::bytes(data, size), fuzz::recordingLimit);
    if (!pcm)
        return 0;
    fuzz::require(!pcm.value().samples.empty(), "a decoded clip holds sound");
    fuzz::require(pcm.value().seconds() <= static_cast<double>(fuzz::recordingLimit.count()),
        "a decoded clip lasts no longer than the recording limit");
    return 0;
}
