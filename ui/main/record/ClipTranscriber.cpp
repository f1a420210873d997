#include "ui/main/record/ClipTranscriber.h"

#include "ui/main/DesktopAdapter.h"

namespace parlora {

ClipTranscriber::ClipTranscriber(DesktopAdapter &adapter, QObject *parent) : QObject(parent), m_adapter(adapter)
{ }

void ClipTranscriber::transcribe(const ServiceClient &client, const AudioData &clip, const QString &tone,
    const TranscribeOptions &options, std::function<bool()> autoCopy, Callback<Transcribed, Error> done)
{
    // The request lives only as long as a copy of its client: this one is kept until it answers.
    client.transcribe(clip, tone, options,
        whenAlive(this,
            [this, client, autoCopy = std::move(autoCopy), done = std::move(done)](
                Result<TranscriptionResult, ApiError> answer) {
                if (!answer) {
                    done(err(Error(answer.error())));
                    return;
                }
                Transcribed transcribed { std::move(answer).value() };
                if (transcribed.result.text.isEmpty() || !autoCopy()) {
                    done(std::move(transcribed));
                    return;
                }
                const QString text = transcribed.result.text;
                m_adapter.copyText(text,
                    whenAlive(
                        this, [transcribed = std::move(transcribed), done](Result<Done, HostError> copied) mutable {
                            transcribed.copy = copied.ok() ? Transcribed::Copy::copied : Transcribed::Copy::failed;
                            done(std::move(transcribed));
                        }));
            }));
}

} // namespace parlora
