/*
 * Turns the store's clips for one account into rows and rebuilds the whole list on each signal
 * from the transcriber or the adapter. Sending again goes out through a callback; the row turns
 * busy when the transcriber's signal brings the next reload.
 */
#include "ui/main/record/KeptClipsCard.h"

#include "ui/core/keptclips/KeptClip.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/core/locale/ElapsedTime.h"
#include "ui/core/locale/LocalDateTime.h"
#include "ui/main/Logging.h"
#include "ui/main/record/ClipTranscriber.h"

namespace parlora {
namespace {

// Rounded as the history rounds its recordings' lengths.
QString lengthText(std::chrono::milliseconds length)
{
    // Adds half a second before the whole-number division: 1499 ms gives 1 s, 1500 ms gives 2 s.
    return formatElapsed((length.count() + 500) / 1000);
}

} // namespace

KeptClipsCard::KeptClipsCard(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{
    connect(&m_dependencies.transcriber, &ClipTranscriber::keptClipsChanged, this, &KeptClipsCard::reload);
    connect(&m_dependencies.adapter, &DesktopAdapter::keptClipsChanged, this, &KeptClipsCard::reload);
    reload();
}

void KeptClipsCard::sendAgain(const QString &id)
{
    if (m_dependencies.transcriber.isSending(id))
        return;
    const auto audio = m_dependencies.adapter.keptClips().sound(id, m_dependencies.account);
    if (!audio) {
        // Dropped meanwhile: past its age, or by another window.
        reload();
        return;
    }
    m_dependencies.send(id, *audio);
}

void KeptClipsCard::reload()
{
    QList<KeptClipRow> clips;
    // Without an account there is nothing to look up, so the card stays hidden.
    if (!m_dependencies.account.isEmpty()) {
        for (const KeptClip &clip : m_dependencies.adapter.keptClips().list(m_dependencies.account)) {
            clips.append({ clip.id, lengthText(clip.length), formatLocalDateTime(clip.recordedAt),
                m_dependencies.transcriber.isSending(clip.id) });
        }
    }
    // An unchanged list sends no signal, so bindings aren't refreshed for nothing.
    if (clips == m_clips)
        return;
    m_clips = std::move(clips);
    emit changed();
}

} // namespace parlora
