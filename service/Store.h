#pragma once

#include "service/Calendar.h"
#include "service/Sqlite.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace parlora::service {

using UserId = std::int64_t;

struct StoredAudio {
    std::string mediaType;
    std::string bytes;
};

// One dictation as it is written to the history.
struct NewDictation {
    UserId user = 0;
    TimePoint createdAt;
    std::string status;
    std::string text;
    std::int64_t wordCount = 0;
    std::string language;
    std::optional<StoredAudio> audio;
    double audioSeconds = 0;
};

struct HistoryRow {
    std::int64_t id = 0;
    TimePoint createdAt;
    std::string status;
    std::string text;
    std::int64_t wordCount = 0;
    std::optional<std::string> language;
    bool hasAudio = false;
    std::optional<double> audioSeconds;
};

struct DeletionBatch {
    std::int64_t deleted = 0;
    bool more = false;
};

struct AudioMissing {
};
struct AudioExpired {
};
using AudioLookup = std::variant<StoredAudio, AudioMissing, AudioExpired>;

// Accounts, tokens, quotas, dictionaries, history and recordings in one SQLite file (WAL).
// Every query is scoped to one user. Thread-safe; database faults throw SqliteError.
class Store
{
public:
    // Recordings older than `audioRetention` are no longer served and are purged.
    Store(const std::filesystem::path &file, std::chrono::hours audioRetention);

    // None when the email is taken.
    std::optional<UserId> createUser(const std::string &email, const std::string &passwordHash, TimePoint now);
    std::optional<std::pair<UserId, std::string>> credentials(const std::string &email);
    void addToken(UserId user, const std::string &digest, TimePoint now);
    // None for a token made at or before `issuedAfter`, as for one never made.
    std::optional<UserId> userForToken(const std::string &digest, TimePoint issuedAfter);
    void purgeTokensIssuedBefore(TimePoint cutoff);

    bool saveAudio(UserId user);
    void setSaveAudio(UserId user, bool on);
    std::vector<std::string> dictionary(UserId user);
    void setDictionary(UserId user, const std::vector<std::string> &terms);

    std::int64_t wordsUsed(UserId user, TimePoint now);
    // Writes the entry and counts its words in the week of its creation; yields the words used.
    // With a weekly limit, the check that the week still has words left and the write are one
    // step: when another dictation used the week up first, nothing is written and none comes back.
    std::optional<std::int64_t> recordDictation(
        const NewDictation &dictation, std::optional<std::int64_t> weeklyLimit = std::nullopt);

    std::vector<HistoryRow> history(UserId user, int limit, TimePoint now);
    AudioLookup audio(UserId user, std::int64_t entryId, TimePoint now);

    // Each removes at most `batch` items and says whether more remain.
    DeletionBatch deleteRecordings(UserId user, int batch);
    DeletionBatch deleteHistory(UserId user, int batch);
    // Removes the history in batches; the batch that finds none left removes the account.
    DeletionBatch deleteAccount(UserId user, int batch);

    // Drops the bytes of recordings past their retention; their entries remember that they expired.
    void purgeExpiredAudio(TimePoint now);

private:
    std::int64_t retentionCutoff(TimePoint now) const;
    DeletionBatch deleteHistoryLocked(UserId user, int batch);

    std::mutex m_mutex;
    Database m_db;
    std::chrono::hours m_audioRetention;
};

} // namespace parlora::service
