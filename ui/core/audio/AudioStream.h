#pragma once

#include "base/Async.h"
#include "ui/core/errors/Error.h"

#include <QObject>

#include <functional>
#include <memory>
#include <span>

namespace parlora {

// A live capture of 48 kHz mono audio from a microphone, running from its creation until stop()
// or its destruction. Stopping releases the device, which turns the system's recording indicator
// off.
class AudioStream : public QObject
{
    Q_OBJECT

public:
    static constexpr int sampleRate = 48000;

    // Idempotent; emits nothing.
    virtual void stop() = 0;
    virtual bool isLive() const = 0;

signals:
    // Samples as they arrive, in pieces of any length. Connect directly: the span lives only for
    // the call.
    void captured(std::span<const qint16> samples);
    // The device went away or failed; the stream has stopped itself.
    void ended();
};

using StreamReply = Callback<std::shared_ptr<AudioStream>, Error>;

// Asks for a capture stream from the default input device. Fails with NotAllowedError when the
// system refuses access, with MicrophoneUnavailable when there is no device or it will not open,
// and with a Failure otherwise. A stream that its
// requester no longer wants is stopped when the last reference to it goes.
using GetStream = std::function<void(StreamReply)>;

} // namespace parlora
