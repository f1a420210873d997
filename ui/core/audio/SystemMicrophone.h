#pragma once

#include "ui/core/audio/AudioStream.h"

#include <QAudioDevice>

namespace parlora {

// The platform's microphone request: a capture stream from the system's default input device
// through Qt Multimedia. Completes on the calling thread.
void requestSystemMicrophone(StreamReply done);

// A capture stream from `device`, answered at once.
void openMicrophone(const QAudioDevice &device, StreamReply done);

} // namespace parlora
