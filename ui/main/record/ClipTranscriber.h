#pragma once

#include "ui/core/errors/Error.h"
#include "ui/core/service/ServiceClient.h"

#include <QObject>

#include <functional>

namespace parlora {

class DesktopAdapter;

// What came of one clip sent from the record screen.
struct Transcribed {
    enum class Copy { none, copied, failed };

    TranscriptionResult result;
    Copy copy = Copy::none;
};

// Sends the record screen's clips for the shell, which outlives the screen: a transcription that
// finishes after the user left the screen still puts its text on the clipboard when auto-copy is
// on.
class ClipTranscriber : public QObject
{
    Q_OBJECT

public:
    explicit ClipTranscriber(DesktopAdapter &adapter, QObject *parent = nullptr);

    // `autoCopy` is asked when the answer arrives; an empty text is never copied. `done` comes
    // after the copy.
    void transcribe(const ServiceClient &client, const AudioData &clip, const QString &tone,
        const TranscribeOptions &options, std::function<bool()> autoCopy, Callback<Transcribed, Error> done);

private:
    DesktopAdapter &m_adapter;
};

} // namespace parlora
