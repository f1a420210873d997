#pragma once

#include "ui/core/errors/Error.h"
#include "ui/core/service/ServiceClient.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

namespace parlora {

class DesktopAdapter;

// What came of one clip sent from the record screen.
struct Transcribed {
    enum class Copy { None, Copied, Failed };

    TranscriptionResult result;
    Copy copy = Copy::None;
};

// A clip the record screen sends.
struct ClipToSend {
    AudioData audio;
    // The accountKey() of the session sending it.
    QString account;
    // The kept clip it is, sent again; none for a new recording.
    std::optional<QString> keptId;
};

// Sends the record screen's clips for the shell, which outlives the screen: a transcription that
// finishes after the user left the screen still puts its text on the clipboard when auto-copy is
// on, keeps a new clip that failed for a passing reason, and removes a kept clip that went through.
class ClipTranscriber : public QObject
{
    Q_OBJECT

public:
    explicit ClipTranscriber(DesktopAdapter &adapter, QObject *parent = nullptr);

    // `autoCopy` is asked when the answer arrives; an empty text is never copied. `done` comes
    // after the copy.
    void transcribe(const ServiceClient &client, const ClipToSend &clip, const QString &tone,
        const TranscribeOptions &options, std::function<bool()> autoCopy, Callback<Transcribed, Error> done);

    // Whether the kept clip is on its way now.
    bool isSending(const QString &keptId) const { return m_sending.contains(keptId); }

signals:
    // A clip was kept or removed, or one started or stopped sending.
    void keptClipsChanged();

private:
    void answered(const ClipToSend &clip, const Result<TranscriptionResult, ApiError> &answer);

    DesktopAdapter &m_adapter;
    QSet<QString> m_sending;
};

} // namespace parlora
