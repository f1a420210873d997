/*
 * Looks up the default input and opens it, answering through one callback with either the stream,
 * handed on as its AudioStream base, or the error that opening it gave.
 */
#include "ui/core/audio/SystemMicrophone.h"

#include "ui/core/audio/DefaultInputDevice.h"
#include "ui/core/audio/QtAudioStream.h"

namespace parlora {

void requestSystemMicrophone(StreamReply done)
{
    findDefaultInputDevice([done = std::move(done)](const QAudioDevice &device) { openMicrophone(device, done); });
}

void openMicrophone(const QAudioDevice &device, StreamReply done)
{
    auto stream = QtAudioStream::open(device);
    if (!stream.ok()) {
        done(err(std::move(stream).error()));
        return;
    }
    done(std::shared_ptr<AudioStream>(std::move(stream).value()));
}

} // namespace parlora
