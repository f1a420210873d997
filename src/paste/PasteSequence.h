#pragma once

#include "base/HostError.h"
#include "src/platform/AppClip.h"

#include <chrono>
#include <functional>

namespace parlora::paste {

using PressPaste = std::function<Result<Done, HostError>()>;

// Puts `text` on the clipboard, presses the paste keys, waits `pause` for the focused app to take
// it, and puts back what the clipboard held before. Blocks; run it on a worker.
Result<Done, HostError> pasteWith(
    const QString &text, std::chrono::milliseconds pause, platform::AppClip &clip, const PressPaste &pressPaste);

} // namespace parlora::paste
