/*
 * Sends a clip to the service and, once the answer is in, settles the kept clips before the caller
 * hears anything. A new clip may enter the store on failure, and a kept one leaves it on success.
 * The text then goes through an optional copy, and `done` comes last with the copy's outcome. The
 * ids being sent are shared with whoever lists the clips, and `keptClipsChanged` tells them to
 * look again.
 */
#include "ui/main/record/ClipTranscriber.h"

#include "ui/core/keptclips/AccountKey.h"
#include "ui/core/keptclips/KeepsClip.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/core/settings/Preferences.h"
#include "ui/main/DesktopAdapter.h"

namespace parlora {

ClipTranscriber::ClipTranscriber(DesktopAdapter &adapter, QObject *parent) : QObject(parent), m_adapter(adapter)
{ }

void ClipTranscriber::transcribe(const ServiceClient &client, const ClipToSend &clip, const QString &tone,
    const TranscribeOptions &options, std::function<bool()> autoCopy, Callback<Transcribed, Error> done)
{
    if (clip.keptId) {
        m_sending.insert(*clip.keptId);
        emit keptClipsChanged();
    }
    // The request lives only as long as a copy of its client: this one is kept until it answers.
    client.transcribe(clip.audio, tone, options,
        whenAlive(this,
            [this, client, clip, autoCopy = std::move(autoCopy), done = std::move(done)](
                Result<TranscriptionResult, ApiError> answer) {
                answered(clip, answer);
                if (!answer) {
                    done(err(Error(answer.error())));
                    return;
                }
                Transcribed transcribed { std::move(answer).value() };
                // `autoCopy` is asked only for a text that isn't empty; leaving here keeps the
                // copy at `None`.
                if (transcribed.result.text.isEmpty() || !autoCopy()) {
                    done(std::move(transcribed));
                    return;
                }
                // Taken out first, because the callback below moves `transcribed` away within the
                // same call.
                const QString text = transcribed.result.text;
                m_adapter.copyText(text,
                    whenAlive(
                        this, [transcribed = std::move(transcribed), done](Result<Done, HostError> copied) mutable {
                            transcribed.copy = copied.ok() ? Transcribed::Copy::Copied : Transcribed::Copy::Failed;
                            done(std::move(transcribed));
                        }));
            }));
}

void ClipTranscriber::answered(const ClipToSend &clip, const Result<TranscriptionResult, ApiError> &answer)
{
    KeptClipStore &store = m_adapter.keptClips();
    if (clip.keptId) {
        // Cleared before the signal, so a listener that asks `isSending` sees the clip as free.
        m_sending.remove(*clip.keptId);
        if (answer)
            store.remove(*clip.keptId);
    } else if (!answer && keepsClip(answer.error())
        && stillSignedIn(Preferences(m_adapter.storage()).token(), clip.account)) {
        store.keep(clip.account, clip.audio, clip.audio.length);
    } else {
        // A new clip that went through, or one that isn't to be kept, leaves the list as it was.
        return;
    }
    emit keptClipsChanged();
}

} // namespace parlora
