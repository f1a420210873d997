#pragma once

#include "base/Result.h"

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

namespace parlora::service {

// Mono 16-bit PCM at the recogniser's rate.
struct Pcm {
    static constexpr int sampleRate = 16000;
    std::vector<std::int16_t> samples;

    double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

enum class ClipError {
    Unreadable, // damaged, truncated, or not WebM
    NotOpus, // WebM without an Opus track
    TooLong,
    Empty, // no sound at all
};

// Demuxes a WebM/Opus clip and decodes it straight at 16 kHz mono, stopping as soon as it runs
// past `maxDuration`.
Result<Pcm, ClipError> decodeClip(std::string_view webm, std::chrono::seconds maxDuration);

} // namespace parlora::service
