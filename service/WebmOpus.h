#pragma once

#include "base/Result.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlora::service {

// The Opus track of a WebM file: its packets in order and what decoding them needs.
struct OpusTrack {
    int channels = 1;
    // Samples at 48 kHz that the decoder outputs before the real start (OpusHead pre-skip).
    int preSkip = 0;
    std::vector<std::string_view> packets; // views into the file's bytes, none empty
};

enum class DemuxError {
    Unreadable, // not WebM, damaged or truncated
    NotOpus, // a WebM file whose audio is not Opus, or that has no audio
    TooLong, // more packets than `maxDuration` can hold
};

// Reads a complete WebM file with libwebm's WebmParser. A live recording (segment and clusters
// of unknown size) may end after any whole block; a file of known size must be complete. No
// element may claim more bytes than the file has, so memory stays bounded by the file's size.
Result<OpusTrack, DemuxError> demuxWebmOpus(std::string_view file, std::chrono::seconds maxDuration);

} // namespace parlora::service
