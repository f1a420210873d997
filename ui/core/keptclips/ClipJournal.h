#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace parlora {

// The clip of a dictation still going on, written beside the kept clips as it is recorded, so that
// a crash, a kill or a power cut loses at most about its last second. Its file goes with the
// object: a dictation that ends, however it ends, leaves nothing; what a run that never ended
// left, KeptClipStore::recoverInterrupted() keeps. Writes happen on a thread of its own.
class ClipJournal
{
public:
    // None when the file can't be made: the dictation goes on without one.
    static std::unique_ptr<ClipJournal> open(
        const QString &folder, const QString &account, const QString &mediaType, const QDateTime &startedAt);
    ~ClipJournal();
    ClipJournal(const ClipJournal &) = delete;
    ClipJournal &operator=(const ClipJournal &) = delete;

    // Adds the encoder's next chunk, `elapsed` after the start. Returns at once.
    void append(const QByteArray &chunk, std::chrono::milliseconds elapsed);

    QString path() const { return m_path; }

private:
    ClipJournal(QString path, int fd);
    void writeAll();

    const QString m_path;
    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_pending;
    bool m_closing = false;
    std::thread m_writer;
};

// Opens a dictation's journal for a clip of `mediaType`; none when it can't.
using OpenJournal = std::function<std::unique_ptr<ClipJournal>(const QString &mediaType)>;

// What a journal holds: the complete chunks, joined, and the time the last of them reached.
struct JournalContents {
    QString account;
    QDateTime recordedAt;
    QString mediaType;
    QByteArray sound;
    std::chrono::milliseconds length { 0 };
};

namespace clip_journal {

inline constexpr QLatin1StringView suffix { ".recording" };

// Reads a journal however it was cut: a chunk written in part is left out. None for a file that
// is not a journal or holds no whole chunk.
std::optional<JournalContents> read(const QByteArray &file);

} // namespace clip_journal

} // namespace parlora
