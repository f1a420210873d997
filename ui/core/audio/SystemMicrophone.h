#pragma once

#include "ui/core/audio/AudioStream.h"

namespace parlora {

// The platform's microphone request: a capture stream from the system's default input device
// through Qt Multimedia. Completes on the calling thread.
void requestSystemMicrophone(StreamReply done);

} // namespace parlora
