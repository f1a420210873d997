/*
 * Writes a dictation's chunks to a file while it goes on, and parses such a file afterwards.
 * open() creates the file and queues its header, append() frames each chunk and queues it, and the
 * writer thread takes the records out in order. m_pending and m_closing are shared between the
 * threads under m_mutex. Destruction lets the writer empty the queue before the file is closed and
 * deleted. clip_journal::read() walks the same framing from the start and stops at the first
 * incomplete record.
 */
#include "ui/core/keptclips/ClipJournal.h"

#include "ui/core/keptclips/Logging.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace parlora {
namespace {

const QByteArray marker = QByteArrayLiteral("parlora recording 1\n");
constexpr qsizetype descriptionLimit = 4096;
// Each chunk: its size and the milliseconds since the start, both 32-bit big-endian, then its bytes.
constexpr qsizetype chunkHeaderSize = 8;
// About a second of speech: the encoder delivers a chunk every 250 ms.
constexpr int chunksPerSync = 4;

// A write may take fewer bytes than asked, so the loop goes on from where the last one stopped and
// retries after a signal. On failure, what was already written stays in the file, possibly as part
// of a record.
bool writeFully(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

std::unique_ptr<ClipJournal> ClipJournal::open(
    const QString &folder, const QString &account, const QString &mediaType, const QDateTime &startedAt)
{
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        qCWarning(lcKeptClips) << "cannot make" << folder;
        return nullptr;
    }
    const QString path = folder + '/' + QUuid::createUuid().toString(QUuid::Id128) + clip_journal::suffix;
    // O_EXCL refuses a file that already exists, 0600 limits the new one to its owner from the
    // start, and O_CLOEXEC keeps the descriptor out of programs this process executes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        qCWarning(lcKeptClips) << "cannot start a journal:" << std::strerror(errno);
        return nullptr;
    }
    const QJsonObject description {
        { "account", account },
        { "recorded_at", startedAt.toUTC().toString(Qt::ISODateWithMs) },
        { "media_type", mediaType },
    };
    std::unique_ptr<ClipJournal> journal(new ClipJournal(path, fd));
    // Queued before the thread exists, so this needs no lock and the header comes ahead of any
    // chunk.
    journal->m_pending.push_back(marker + QJsonDocument(description).toJson(QJsonDocument::Compact) + '\n');
    // The thread uses a raw pointer to the journal, which stays valid because the destructor joins
    // the thread first.
    journal->m_writer = std::thread([raw = journal.get()] { raw->writeAll(); });
    return journal;
}

ClipJournal::ClipJournal(QString path, int fd) : m_path(std::move(path)), m_fd(fd)
{ }

ClipJournal::~ClipJournal()
{
    {
        // Setting the flag under the lock keeps the writer from missing it between testing its
        // condition and going to sleep.
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_one();
    // The writer uses m_fd until the queue is empty, so the descriptor may be closed only after
    // the join.
    m_writer.join();
    ::close(m_fd);
    QFile::remove(m_path);
}

void ClipJournal::append(const QByteArray &chunk, std::chrono::milliseconds elapsed)
{
    // A 300-byte chunk at 1500 ms becomes 00 00 01 2C, 00 00 05 DC, then its 300 bytes.
    QByteArray record(chunkHeaderSize, Qt::Uninitialized);
    qToBigEndian(quint32(chunk.size()), record.data());
    qToBigEndian(quint32(elapsed.count()), record.data() + 4);
    record.append(chunk);
    {
        const std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(record));
    }
    m_wake.notify_one();
}

// The page cache keeps what is written through a crash or a kill; the sync about every second
// keeps it through a power cut too.
void ClipJournal::writeAll()
{
    int unsynced = 0;
    bool failed = false;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Closing does not end the loop by itself: records still queued are taken out first, and
        // only an empty queue returns.
        m_wake.wait(lock, [this] { return m_closing || !m_pending.empty(); });
        if (m_pending.empty())
            return; // closing, with everything written
        QByteArray next = std::move(m_pending.front());
        m_pending.pop_front();
        // The disk is written without the lock, so append() never waits for a write or a sync.
        lock.unlock();
        // After a failure records are still taken out but discarded. The queue then can't grow
        // without end, and nothing follows a half-written record, which read() would take for that
        // record's missing bytes.
        if (!failed && !writeFully(m_fd, next)) {
            failed = true; // a full disk: the dictation goes on, its journal stops here
            qCWarning(lcKeptClips) << "journal not written:" << std::strerror(errno);
        }
        // The header counts as a record too, so the first sync comes after it and three chunks.
        if (!failed && ++unsynced == chunksPerSync) {
            ::fdatasync(m_fd);
            unsynced = 0;
        }
        lock.lock();
    }
}

namespace clip_journal {

std::optional<JournalContents> read(const QByteArray &file)
{
    if (!file.startsWith(marker))
        return std::nullopt;
    // The search starts past the marker, which ends in a newline itself.
    const qsizetype lineEnd = file.indexOf('\n', marker.size());
    if (lineEnd < 0 || lineEnd - marker.size() > descriptionLimit)
        return std::nullopt;
    const QJsonObject json = QJsonDocument::fromJson(file.mid(marker.size(), lineEnd - marker.size())).object();
    JournalContents contents;
    contents.account = json.value(QLatin1String("account")).toString();
    contents.recordedAt = QDateTime::fromString(json.value(QLatin1String("recorded_at")).toString(), Qt::ISODateWithMs);
    contents.mediaType = json.value(QLatin1String("media_type")).toString();
    if (contents.account.isEmpty() || !contents.recordedAt.isValid() || contents.mediaType.isEmpty())
        return std::nullopt;
    for (qsizetype at = lineEnd + 1; file.size() - at >= chunkHeaderSize;) {
        const quint32 size = qFromBigEndian<quint32>(file.constData() + at);
        const quint32 elapsed = qFromBigEndian<quint32>(file.constData() + at + 4);
        // The size is compared with what remains instead of being added to `at`, so a huge value
        // can't overflow. With 100 bytes left, 92 follow the chunk header, and a size of 120 ends
        // the loop.
        if (quint64(size) > quint64(file.size() - at - chunkHeaderSize))
            break; // the chunk being written when the run ended
        contents.sound.append(file.constData() + at + chunkHeaderSize, size);
        contents.length = std::chrono::milliseconds(elapsed);
        at += chunkHeaderSize + size;
    }
    if (contents.sound.isEmpty())
        return std::nullopt;
    return contents;
}

} // namespace clip_journal
} // namespace parlora
