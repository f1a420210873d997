#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace parlora::fuzz {

// The client stops recording at 295 s; clips are demuxed and decoded against that limit.
inline constexpr std::chrono::seconds recordingLimit { 295 };

inline std::string_view bytes(const std::uint8_t *data, std::size_t size)
{
    return { reinterpret_cast<const char *>(data), size };
}

// A broken property aborts, so that libFuzzer keeps the input as a crash; `seen` is printed with it.
inline void require(bool holds, const char *property, std::string_view seen = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n%.*s\n", property, static_cast<int>(seen.size()), seen.data());
    std::abort();
}

} // namespace parlora::fuzz
