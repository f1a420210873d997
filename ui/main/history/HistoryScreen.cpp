/*
 * Loads the latest entries on construction and turns each into a row that calls back into copy()
 * and play(). A press on play takes a number, then starts cached audio or fetches it first; the
 * number tells its late replies and failures from those of the newest press. Rows hear of changes
 * through playbackChanged and then ask for their state by id. An unauthorized reply signs out
 * instead of showing a message.
 */
#include "ui/main/history/HistoryScreen.h"

#include "ui/core/errors/UserMessage.h"
#include "ui/main/DesktopAdapter.h"
#include "ui/main/history/RecordingPlayer.h"

namespace parlora {

namespace {

// The property's data is the address of m_rows passed in by rows(), so this cast must match the
// type of m_rows.
const QList<HistoryRow *> &rowsOf(QQmlListProperty<HistoryRow> *list)
{
    return *static_cast<const QList<HistoryRow *> *>(list->data);
}

} // namespace

HistoryScreen::HistoryScreen(const ScreenContext &context, QObject *parent)
    : QObject(parent), m_client(context.client), m_adapter(context.adapter), m_signOut(context.signOut)
{
    m_client.history(
        limit, whenAlive(this, [this](Result<HistoryList, ApiError> result) { loaded(std::move(result)); }));
}

// Defined here because the unique_ptr needs the full RecordingPlayer type to destroy it, and the
// header only declares that class.
HistoryScreen::~HistoryScreen() = default;

HistoryScreen::Display HistoryScreen::display() const
{
    // An unauthorized load sets no message, so the state stays Loading while the sign-out runs.
    if (!m_loaded)
        return m_message.isEmpty() ? Display::Loading : Display::Failed;
    return m_rows.isEmpty() ? Display::Empty : Display::List;
}

QQmlListProperty<HistoryRow> HistoryScreen::rows()
{
    // Read-only: the rows are the screen's.
    return { this, &m_rows, [](QQmlListProperty<HistoryRow> *list) { return rowsOf(list).size(); },
        [](QQmlListProperty<HistoryRow> *list, qsizetype index) { return rowsOf(list).at(index); } };
}

QString HistoryScreen::errorOf(const QString &id) const
{
    // One error is kept for the whole screen, so a row whose id doesn't match it gets an empty
    // text.
    return m_entryError && m_entryError->id == id ? m_entryError->message : QString();
}

void HistoryScreen::loaded(Result<HistoryList, ApiError> result)
{
    if (!result) {
        if (isUnauthorized(result.error()))
            m_signOut();
        else
            setMessage(userMessage(result.error()));
        return;
    }
    for (HistoryEntry &entry : std::move(result).value().items)
        m_rows.append(new HistoryRow(std::move(entry), *this));
    // Set before the signals, because display() reads it when their listeners ask.
    m_loaded = true;
    emit rowsChanged();
    emit displayChanged();
}

void HistoryScreen::copy(const QString &text)
{
    m_adapter.copyText(text, whenAlive(this, [this](const Result<Done, HostError> &copied) {
        setMessage(copied ? QStringLiteral("Copied.")
                          : QStringLiteral("Couldn't copy. Select the text and copy it manually."));
    }));
}

void HistoryScreen::setMessage(const QString &message)
{
    m_message = message;
    emit messageChanged();
    // Before the list arrives, a message is the load's failure.
    if (!m_loaded)
        emit displayChanged();
}

// Only the latest press counts: what an earlier one fetched or failed with is dropped.
void HistoryScreen::play(const QString &id)
{
    // Press 1 on one entry starts a fetch and press 2 on another follows: the first reply then
    // carries 1 while m_presses is 2, so it is neither played nor cached.
    const quint64 press = ++m_presses;
    // Pressing the playing entry pauses it and forgets it as playing. The next press builds a new
    // player from the cached audio, so it starts from the beginning, not from where it was paused.
    if (m_playing == id) {
        m_player->pause();
        m_playing.clear();
        finish(press);
        return;
    }
    if (m_player)
        m_player->pause();
    m_entryError.reset();
    if (const auto cached = m_audio.constFind(id); cached != m_audio.cend()) {
        start(press, id, *cached);
        finish(press);
        return;
    }
    m_fetching = id;
    emit playbackChanged();
    m_client.historyAudio(id, whenAlive(this, [this, press, id](Result<AudioData, ApiError> result) {
        if (!current(press))
            return;
        if (result) {
            m_audio.insert(id, result.value());
            start(press, id, result.value());
        } else {
            fail(press, id, result.error());
        }
        finish(press);
    }));
}

void HistoryScreen::start(quint64 press, const QString &id, const AudioData &audio)
{
    // Replacing the player destroys the previous one and its connections with it.
    m_player = std::make_unique<RecordingPlayer>(audio);
    connect(m_player.get(), &RecordingPlayer::ended, this, [this, id] {
        if (m_playing != id)
            return;
        m_playing.clear();
        emit playbackChanged();
    });
    connect(m_player.get(), &RecordingPlayer::failed, this,
        [this, press, id] { fail(press, id, Failure { QStringLiteral("This recording couldn't be played.") }); });
    // Set before the player starts, so that a failure reported from within start() can clear it
    // instead of being overwritten.
    m_playing = id;
    emit playbackChanged();
    m_player->start();
}

void HistoryScreen::fail(quint64 press, const QString &id, const Error &error)
{
    // A paused older player can still report a failure after a newer press.
    if (!current(press))
        return;
    m_playing.clear();
    if (!isUnauthorized(error))
        m_entryError = EntryError { id, userMessage(error) };
    emit playbackChanged();
    if (isUnauthorized(error))
        m_signOut();
}

void HistoryScreen::finish(quint64 press)
{
    if (current(press))
        m_fetching.clear();
    emit playbackChanged();
}

} // namespace parlora
