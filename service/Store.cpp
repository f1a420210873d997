/*
 * Keeps accounts, tokens, dictionaries, weekly word counts, dictation history and recordings in
 * one SQLite database. The methods that run queries share a single connection and hold m_mutex
 * from start to end, except deleteHistoryLocked, which relies on its callers' lock. Changes that
 * span several statements run in a Transaction, so an early return or an exception undoes them.
 * Times are stored as Unix seconds, and callers pass in the current time. Audio past its retention
 * is hidden by the queries at once and removed later by purgeExpiredAudio.
 */
#include "service/Store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parlora::service {
namespace {

// Run at every open, so each statement has to be harmless when its table or index exists; editing
// a column here does not change a database that already has the table. AUTOINCREMENT keeps the id
// of a deleted history entry from being given to a later one. Recordings hang on their history
// entry, not directly on the user.
constexpr const char *schema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  save_audio INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  digest TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_by_user ON tokens(user_id);
CREATE TABLE IF NOT EXISTS dictionary (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  term TEXT NOT NULL,
  PRIMARY KEY (user_id, position));
CREATE TABLE IF NOT EXISTS usage (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  week_start INTEGER NOT NULL,
  words INTEGER NOT NULL,
  PRIMARY KEY (user_id, week_start));
CREATE TABLE IF NOT EXISTS history (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  status TEXT NOT NULL,
  text TEXT NOT NULL,
  word_count INTEGER NOT NULL,
  language TEXT,
  audio_seconds REAL,
  audio_expired INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS history_by_user ON history(user_id, id);
CREATE TABLE IF NOT EXISTS recordings (
  entry_id INTEGER PRIMARY KEY REFERENCES history(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  media_type TEXT NOT NULL,
  bytes BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS recordings_by_user ON recordings(user_id, entry_id);
CREATE INDEX IF NOT EXISTS recordings_by_age ON recordings(created_at);
)sql";

// SQLite creates its files with the umask's mode and gives the WAL files the database's mode;
// accounts and recordings are for the owner's eyes only.
const std::filesystem::path &ownerOnly(const std::filesystem::path &file)
{
    // The mode given to open() counts only when the file is created; the fchmod below also
    // tightens a file that was there before.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw SqliteError("cannot create " + file.string());
    ::fchmod(fd, 0600);
    ::close(fd);
    return file;
}

} // namespace

// ownerOnly() runs before the Database constructor opens the file, so SQLite finds it with its
// final mode.
Store::Store(const std::filesystem::path &file, std::chrono::hours audioRetention)
    : m_db(ownerOnly(file)), m_audioRetention(audioRetention)
{
    m_db.execute("PRAGMA journal_mode=WAL");
    // With WAL, NORMAL may lose the latest commits on a power cut but does not corrupt the
    // database.
    m_db.execute("PRAGMA synchronous=NORMAL");
    // SQLite leaves foreign keys unenforced unless each connection asks for them. Without this
    // line the ON DELETE CASCADE clauses do nothing, and deleted accounts would leave their tokens
    // and recordings behind.
    m_db.execute("PRAGMA foreign_keys=ON");
    // Waits up to 5000 ms for a lock held by another connection or process, which m_mutex does not
    // cover.
    m_db.execute("PRAGMA busy_timeout=5000");
    m_db.execute(schema);
}

std::int64_t Store::retentionCutoff(TimePoint now) const
{
    // Audio created before this second counts as expired, audio created in it does not. history(),
    // audio() and purgeExpiredAudio() have to compare the same way, or a listed recording could be
    // refused.
    return unixSeconds(now - m_audioRetention);
}

std::optional<UserId> Store::createUser(const std::string &email, const std::string &passwordHash, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    Statement insert(
        m_db, "INSERT INTO users (email, password_hash, created_at) VALUES (?1, ?2, ?3) ON CONFLICT(email) DO NOTHING");
    insert.bind(1, email).bind(2, passwordHash).bind(3, unixSeconds(now)).run();
    // A taken address inserts nothing and raises no error, so the change count is what reveals it.
    // It is checked before lastInsertId(), which would still return the id of an earlier insert.
    // Addresses are compared byte for byte, so a difference in case makes another account.
    if (m_db.changes() == 0)
        return std::nullopt;
    return m_db.lastInsertId();
}

std::optional<std::pair<UserId, std::string>> Store::credentials(const std::string &email)
{
    const std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT id, password_hash FROM users WHERE email = ?1");
    select.bind(1, email);
    if (!select.step())
        return std::nullopt;
    return std::pair { select.integer(0), select.text(1) };
}

void Store::addToken(UserId user, const std::string &digest, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    Statement(m_db, "INSERT INTO tokens (digest, user_id, created_at) VALUES (?1, ?2, ?3)")
        .bind(1, digest)
        .bind(2, user)
        .bind(3, unixSeconds(now))
        .run();
}

std::optional<UserId> Store::userForToken(const std::string &digest, TimePoint issuedAfter)
{
    const std::lock_guard lock(m_mutex);
    // The strict comparison is the counterpart of the <= in purgeTokensIssuedBefore(): with the
    // same cutoff, a token that is purged is one that no longer worked.
    Statement select(m_db, "SELECT user_id FROM tokens WHERE digest = ?1 AND created_at > ?2");
    select.bind(1, digest).bind(2, unixSeconds(issuedAfter));
    if (!select.step())
        return std::nullopt;
    return select.integer(0);
}

bool Store::saveAudio(UserId user)
{
    const std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT save_audio FROM users WHERE id = ?1");
    select.bind(1, user);
    // An unknown user reads as false.
    return select.step() && select.integer(0) != 0;
}

void Store::setSaveAudio(UserId user, bool on)
{
    const std::lock_guard lock(m_mutex);
    Statement(m_db, "UPDATE users SET save_audio = ?2 WHERE id = ?1").bind(1, user).bind(2, std::int64_t { on }).run();
}

std::vector<std::string> Store::dictionary(UserId user)
{
    const std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT term FROM dictionary WHERE user_id = ?1 ORDER BY position");
    select.bind(1, user);
    std::vector<std::string> terms;
    while (select.step())
        terms.push_back(select.text(0));
    return terms;
}

void Store::setDictionary(UserId user, const std::vector<std::string> &terms)
{
    const std::lock_guard lock(m_mutex);
    Transaction transaction(m_db);
    // The old terms go first because the new ones reuse positions from 0, which the primary key
    // would reject. The transaction brings the old list back if an insert fails.
    Statement(m_db, "DELETE FROM dictionary WHERE user_id = ?1").bind(1, user).run();
    Statement insert(m_db, "INSERT INTO dictionary (user_id, position, term) VALUES (?1, ?2, ?3)");
    for (std::size_t i = 0; i < terms.size(); ++i) {
        insert.bind(1, user).bind(2, static_cast<std::int64_t>(i)).bind(3, terms[i]).run();
    }
    transaction.commit();
}

std::int64_t Store::wordsUsed(UserId user, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT words FROM usage WHERE user_id = ?1 AND week_start = ?2");
    // The row key has to be derived exactly as in recordDictation(), or the count would not be
    // found. A week without dictations has no row and counts as 0.
    select.bind(1, user).bind(2, unixSeconds(weekStart(now)));
    return select.step() ? select.integer(0) : 0;
}

std::optional<std::int64_t> Store::recordDictation(
    const NewDictation &dictation, std::optional<std::int64_t> weeklyLimit)
{
    const std::lock_guard lock(m_mutex);
    Transaction transaction(m_db);
    const std::int64_t week = unixSeconds(weekStart(dictation.createdAt));
    Statement used(m_db, "SELECT words FROM usage WHERE user_id = ?1 AND week_start = ?2");
    used.bind(1, dictation.user).bind(2, week);
    const std::int64_t before = used.step() ? used.integer(0) : 0;
    // The limit is tested against the words used before this dictation, so the one that crosses it
    // is still accepted. With a limit of 2000 and 1999 used, 50 more words are stored and 2049 is
    // returned; the next dictation gets nullopt and leaves nothing behind. No limit means no
    // refusal.
    if (weeklyLimit && before >= *weeklyLimit)
        return std::nullopt;
    const std::int64_t created = unixSeconds(dictation.createdAt);
    Statement insert(m_db,
        "INSERT INTO history (user_id, created_at, status, text, word_count, language, audio_seconds) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, dictation.user)
        .bind(2, created)
        .bind(3, dictation.status)
        .bind(4, dictation.text)
        .bind(5, dictation.wordCount)
        .bind(6, dictation.language)
        .bind(7, dictation.audioSeconds)
        .run();
    // This has to stay between the history and usage inserts: lastInsertId() must still be the new
    // entry's id, and the usage insert can change it.
    if (dictation.audio) {
        Statement(m_db,
            "INSERT INTO recordings (entry_id, user_id, created_at, media_type, bytes) VALUES (?1, ?2, ?3, ?4, ?5)")
            .bind(1, m_db.lastInsertId())
            .bind(2, dictation.user)
            .bind(3, created)
            .bind(4, dictation.audio->mediaType)
            .bindBlob(5, dictation.audio->bytes)
            .run();
    }
    // The first dictation of a week creates the row and later ones add to it: 120 stored and 30
    // new make 150.
    Statement(m_db,
        "INSERT INTO usage (user_id, week_start, words) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(user_id, week_start) DO UPDATE SET words = words + excluded.words")
        .bind(1, dictation.user)
        .bind(2, week)
        .bind(3, dictation.wordCount)
        .run();
    transaction.commit();
    return before + dictation.wordCount;
}

std::vector<HistoryRow> Store::history(UserId user, int limit, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    // The LEFT JOIN keeps entries that have no recording. For those the last column is 0 rather
    // than NULL, since false AND NULL is false in SQL. Newest entries come first.
    Statement select(m_db,
        "SELECT h.id, h.created_at, h.status, h.text, h.word_count, h.language, h.audio_seconds, "
        "r.entry_id IS NOT NULL AND r.created_at >= ?3 "
        "FROM history h LEFT JOIN recordings r ON r.entry_id = h.id "
        "WHERE h.user_id = ?1 ORDER BY h.id DESC LIMIT ?2");
    select.bind(1, user).bind(2, std::int64_t { limit }).bind(3, retentionCutoff(now));
    std::vector<HistoryRow> rows;
    while (select.step()) {
        HistoryRow row;
        row.id = select.integer(0);
        row.createdAt = fromUnixSeconds(select.integer(1));
        row.status = select.text(2);
        row.text = select.text(3);
        row.wordCount = select.integer(4);
        if (!select.isNull(5))
            row.language = select.text(5);
        row.hasAudio = select.integer(7) != 0;
        // The length is filled in only while the audio can still be fetched, even though the
        // history row keeps it.
        if (row.hasAudio)
            row.audioSeconds = select.real(6);
        rows.push_back(std::move(row));
    }
    return rows;
}

AudioLookup Store::audio(UserId user, std::int64_t entryId, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    Statement select(m_db,
        "SELECT h.audio_expired, r.entry_id IS NOT NULL, r.created_at < ?3, r.media_type, r.bytes "
        "FROM history h LEFT JOIN recordings r ON r.entry_id = h.id "
        "WHERE h.id = ?2 AND h.user_id = ?1");
    select.bind(1, user).bind(2, entryId).bind(3, retentionCutoff(now));
    // An entry of another user gets the same answer as one that does not exist, so ids reveal
    // nothing about other accounts.
    if (!select.step())
        return AudioMissing {};
    const bool stored = select.integer(1) != 0;
    // Audio is expired either because the purge has removed it and set the flag, or because it is
    // past the cutoff and the purge has not reached it yet. A recording removed by
    // deleteRecordings() leaves the flag at 0 and is reported as missing instead.
    if (select.integer(0) != 0 || (stored && select.integer(2) != 0))
        return AudioExpired {};
    if (!stored)
        return AudioMissing {};
    return StoredAudio { select.text(3), select.text(4) };
}

DeletionBatch Store::deleteRecordings(UserId user, int batch)
{
    const std::lock_guard lock(m_mutex);
    Transaction transaction(m_db);
    // Deletes the oldest recordings and keeps their history entries. Small batches let other
    // requests take the mutex between calls: with 250 recordings and a batch of 100, three calls
    // return 100 and more, 100 and more, then 50 and no more.
    Statement(m_db,
        "DELETE FROM recordings WHERE entry_id IN "
        "(SELECT entry_id FROM recordings WHERE user_id = ?1 ORDER BY entry_id LIMIT ?2)")
        .bind(1, user)
        .bind(2, std::int64_t { batch })
        .run();
    const int deleted = m_db.changes();
    Statement left(m_db, "SELECT EXISTS (SELECT 1 FROM recordings WHERE user_id = ?1)");
    left.bind(1, user);
    const bool more = left.step() && left.integer(0) != 0;
    transaction.commit();
    return { deleted, more };
}

// The caller holds m_mutex and an open transaction, as deleteHistory() and deleteAccount() do. The
// returned count covers history entries, because SQLite leaves cascaded deletions out of
// changes().
DeletionBatch Store::deleteHistoryLocked(UserId user, int batch)
{
    // Recordings go with their entries (ON DELETE CASCADE).
    Statement(m_db, "DELETE FROM history WHERE id IN (SELECT id FROM history WHERE user_id = ?1 ORDER BY id LIMIT ?2)")
        .bind(1, user)
        .bind(2, std::int64_t { batch })
        .run();
    const int deleted = m_db.changes();
    Statement left(m_db, "SELECT EXISTS (SELECT 1 FROM history WHERE user_id = ?1)");
    left.bind(1, user);
    return { deleted, left.step() && left.integer(0) != 0 };
}

DeletionBatch Store::deleteHistory(UserId user, int batch)
{
    const std::lock_guard lock(m_mutex);
    Transaction transaction(m_db);
    const DeletionBatch result = deleteHistoryLocked(user, batch);
    transaction.commit();
    return result;
}

DeletionBatch Store::deleteAccount(UserId user, int batch)
{
    const std::lock_guard lock(m_mutex);
    Transaction transaction(m_db);
    // The user row stays until the last batch, so the caller has to repeat the call while more is
    // true. Deleting it sooner would cascade through all the remaining history in one long
    // transaction.
    const DeletionBatch result = deleteHistoryLocked(user, batch);
    // Tokens, dictionary, settings and usage go with the user (ON DELETE CASCADE).
    if (!result.more)
        Statement(m_db, "DELETE FROM users WHERE id = ?1").bind(1, user).run();
    transaction.commit();
    return result;
}

void Store::purgeTokensIssuedBefore(TimePoint cutoff)
{
    const std::lock_guard lock(m_mutex);
    Statement(m_db, "DELETE FROM tokens WHERE created_at <= ?1").bind(1, unixSeconds(cutoff)).run();
}

void Store::purgeExpiredAudio(TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    Transaction transaction(m_db);
    const std::int64_t cutoff = retentionCutoff(now);
    // Entries are marked before their recordings are deleted, because the subquery finds them
    // through those rows. Both steps share one cutoff and one transaction, so no entry loses its
    // audio without the mark that lets audio() answer expired.
    Statement(m_db,
        "UPDATE history SET audio_expired = 1 WHERE id IN (SELECT entry_id FROM recordings WHERE created_at < ?1)")
        .bind(1, cutoff)
        .run();
    Statement(m_db, "DELETE FROM recordings WHERE created_at < ?1").bind(1, cutoff).run();
    transaction.commit();
}

} // namespace parlora::service
