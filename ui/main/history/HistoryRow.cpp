/*
 * Serves one history entry to its QML view. What stays fixed, such as the meta line and the
 * failure mark, is worked out once from the entry; playing, fetching and error state is asked of
 * the screen by entry id on each read. Presses go back to the screen, whose playbackChanged makes
 * the row emit changed.
 */
#include "ui/main/history/HistoryRow.h"

#include "ui/main/history/HistoryScreen.h"
#include "ui/main/history/HistoryTexts.h"

namespace parlora {

// m_entry must stay declared before m_meta and m_failure: they are computed from the member, as
// the parameter has been moved from by then.
HistoryRow::HistoryRow(HistoryEntry entry, HistoryScreen &screen)
    : QObject(&screen)
    , m_entry(std::move(entry))
    , m_meta(historyMetaLine(m_entry))
    , m_failure(failureMark(m_entry.status))
    , m_screen(screen)
{
    connect(&screen, &HistoryScreen::playbackChanged, this, &HistoryRow::changed);
}

QString HistoryRow::text() const
{
    return m_entry.text.isEmpty() ? QStringLiteral("(no speech)") : m_entry.text;
}

QString HistoryRow::badge() const
{
    return m_failure ? m_failure->badge : QString();
}

QString HistoryRow::failureText() const
{
    return m_failure ? m_failure->text : QString();
}

QString HistoryRow::length() const
{
    return recordingLength(m_entry.audioSeconds);
}

bool HistoryRow::playing() const
{
    return m_screen.isPlaying(m_entry.id);
}

bool HistoryRow::fetching() const
{
    return m_screen.isFetching(m_entry.id);
}

QString HistoryRow::playSymbol() const
{
    return playing() ? QStringLiteral("❚❚") : QStringLiteral("▶");
}

QString HistoryRow::playLabel() const
{
    return playing() ? QStringLiteral("Pause recording") : QStringLiteral("Play recording");
}

QString HistoryRow::error() const
{
    return m_screen.errorOf(m_entry.id);
}

void HistoryRow::copy()
{
    // Passes the raw text, not text(), so the "(no speech)" placeholder isn't copied.
    if (!failed())
        m_screen.copy(m_entry.text);
}

void HistoryRow::play()
{
    // A second press during a fetch would make the screen drop that fetch and request the audio
    // again.
    if (m_entry.hasAudio && !fetching())
        m_screen.play(m_entry.id);
}

} // namespace parlora
