/*
 * Tests the store that keeps unsent clips on disk per account, the journal that protects a
 * dictation while it is being recorded, and the rule for which errors keep a clip. The store works
 * on a temporary folder and takes its time from a field, so age limits are tested by moving that
 * field. A journal is removed when its dictation ends; one left by a killed run is turned into a
 * kept clip by recoverInterrupted(). Several tests look at the files directly, since permissions,
 * leftovers and deletion don't show in the store's own answers.
 */
#include "tests/support/QtPrinters.h"
#include "ui/core/errors/UserMessage.h"
#include "ui/core/keptclips/AccountKey.h"
#include "ui/core/keptclips/KeepsClip.h"
#include "ui/core/keptclips/KeptClipStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace parlora;
using namespace std::chrono_literals;

namespace {

// The mask drops the file type bits and leaves the permissions. The struct starts zeroed, so a
// failed stat gives 0 and not a random value.
unsigned modeOf(const QString &path)
{
    struct stat status {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 0777;
}

class KeptClipStoreTest : public ::testing::Test
{
protected:
    std::optional<KeptClip> keep(const QString &account, const QByteArray &bytes, std::chrono::milliseconds length = 3s)
    {
        return store.keep(account, { bytes, QStringLiteral("audio/webm;codecs=opus") }, length);
    }
    // Reads back the sound of each listed clip in the store's order, newest first. It dereferences
    // the result, so a listed clip must also be readable.
    QStringList sounds(const QString &account)
    {
        QStringList found;
        for (const KeptClip &clip : store.list(account))
            found.append(QString::fromLatin1(store.sound(clip.id, account)->bytes));
        return found;
    }
    void pass(std::chrono::seconds time) { now = now.addSecs(time.count()); }

    QTemporaryDir home;
    // The nested path doesn't exist yet, so the store has to create it.
    QString folder = home.filePath("data/Parlora/kept-clips");
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    // The store asks for the time through this function, so moving `now` affects it at once. The
    // function captures the fixture, which has to outlive the store.
    KeptClipStore store { folder, [this] { return now; } };
    const QString ada = accountKey(QStringLiteral("token-of-ada"));
    const QString bob = accountKey(QStringLiteral("token-of-bob"));
};

} // namespace

TEST_F(KeptClipStoreTest, KeepsAClipWholeForItsAccountOnly)
{
    const auto kept = keep(ada, "sound one", 65400ms);
    ASSERT_TRUE(kept);
    const QList<KeptClip> listed = store.list(ada);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].id, kept->id);
    EXPECT_EQ(listed[0].length, 65400ms);
    EXPECT_EQ(listed[0].recordedAt, now);
    const auto sound = store.sound(kept->id, ada);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->bytes, "sound one");
    EXPECT_EQ(sound->mediaType, "audio/webm;codecs=opus");

    EXPECT_TRUE(store.list(bob).isEmpty());
    EXPECT_FALSE(store.sound(kept->id, bob)) << "another account never gets the clip";
    // An id shaped like a path must find nothing, instead of leading out of the folder.
    EXPECT_FALSE(store.sound(QStringLiteral("../../settings"), ada));
}

TEST_F(KeptClipStoreTest, TheAccountIsADigestNotTheToken)
{
    EXPECT_NE(ada, bob);
    EXPECT_EQ(ada, accountKey(QStringLiteral("token-of-ada")));
    keep(ada, "sound");
    // Searches the raw files, because the token must not reach the disk even in a part the store
    // never returns.
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile clip(file.filePath());
        ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
        EXPECT_FALSE(clip.readAll().contains("token-of-ada"));
    }
}

TEST_F(KeptClipStoreTest, OnlyTheOwnerMayOpenTheFolderAndReadTheFiles)
{
    keep(ada, "sound");
    EXPECT_EQ(modeOf(folder), 0700u);
    // Hidden files are listed too, or a leftover temporary file with a leading dot would go
    // unnoticed.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1) << "no temporary file is left behind";
    EXPECT_EQ(modeOf(files[0].filePath()), 0600u);
}

TEST_F(KeptClipStoreTest, DropsTheOldestPastTwentyClips)
{
    // Even clips go to ada and odd ones to bob, two more than the limit in total. The minute
    // between them gives each its own age, so it is clear which are oldest.
    for (int index = 0; index < KeptClipStore::maxClips + 2; ++index) {
        keep(index % 2 ? bob : ada, QByteArray::number(index));
        pass(1min);
    }
    QStringList newestFirst;
    // With a limit of 20, clips 0 to 21 are made and 0 and 1 are dropped. Ada is left with 20, 18
    // and so on down to 2, ten clips, and bob with the ten odd ones from 21 to 3.
    for (int index = KeptClipStore::maxClips; index >= 2; index -= 2)
        newestFirst.append(QString::number(index));
    EXPECT_EQ(sounds(ada), newestFirst) << "clips 0 and 1 went first, whichever account";
    EXPECT_EQ(store.list(bob).size(), KeptClipStore::maxClips / 2);
}

TEST_F(KeptClipStoreTest, DropsClipsOlderThanSevenDays)
{
    keep(ada, "old");
    pass(3 * 24h);
    keep(ada, "newer");
    // Three and four days make the first clip exactly seven days old, which is still within the
    // limit; the extra second below puts it over.
    pass(4 * 24h);
    EXPECT_EQ(sounds(ada), (QStringList { "newer", "old" })) << "exactly seven days old is still kept";
    pass(1s);
    EXPECT_EQ(sounds(ada), QStringList { "newer" });
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << "the old file is gone, not only hidden";
}

TEST_F(KeptClipStoreTest, DamagedAndForeignFilesAreIgnored)
{
    const auto kept = keep(ada, "good sound");
    ASSERT_TRUE(kept);
    // A real clip file serves as the model, so the damaged copies are wrong in one chosen way
    // each.
    const QByteArray good = [&] {
        QFile file(folder + '/' + kept->id + ".clip");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    const auto put = [&](const QString &name, const QByteArray &contents) {
        QFile file(folder + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    };
    put("0123456789abcdef0123456789abcdef.clip", good.chopped(3)); // cut short
    // Keeps the genuine first line and breaks the JSON after it, so the check gets past the
    // opening and fails at the description.
    put("11111111111111111111111111111111.clip", good.left(good.indexOf('\n')) + "\n{not json\nsound");
    put("22222222222222222222222222222222.clip", QByteArray());
    put("33333333333333333333333333333333.clip", QByteArray(10000, 'x'));
    put("notes.txt", "a file of someone else");
    // The contents are those of a good clip, but the name isn't an id, so the file isn't treated
    // as one.
    put("not-an-id.clip", good);

    EXPECT_EQ(sounds(ada), QStringList { "good sound" });
    EXPECT_FALSE(store.sound(QStringLiteral("0123456789abcdef0123456789abcdef"), ada));
    // Damaged neighbours must not stop a new clip from being kept.
    EXPECT_TRUE(keep(ada, "another"));

    store.clear();
    EXPECT_TRUE(store.list(ada).isEmpty());
    EXPECT_TRUE(QFile::exists(folder + "/notes.txt")) << "only clips are ours to delete";
}

TEST_F(KeptClipStoreTest, RemoveDeletesOneClip)
{
    const auto first = keep(ada, "one");
    keep(ada, "two");
    store.remove(first->id);
    EXPECT_EQ(sounds(ada), QStringList { "two" });
}

// The journal of a dictation, written as it is recorded.
class ClipJournalTest : public KeptClipStoreTest
{
protected:
    // What the journal's file holds once its writer has written every chunk: what a kill leaves.
    QByteArray journalBytes(ClipJournal &journal, std::chrono::milliseconds lastElapsed)
    {
        QByteArray bytes;
        // Polls for up to about two seconds, 400 tries of 5 ms, since chunks may reach the file
        // after append() returns. The file is complete when the length read from it equals the
        // last elapsed time; on a timeout the bytes seen last are returned and the caller's checks
        // fail.
        for (int attempt = 0; attempt < 400; ++attempt) {
            QFile file(journal.path());
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
            if (const auto read = clip_journal::read(bytes); read && read->length == lastElapsed)
                break;
            QThread::msleep(5);
        }
        return bytes;
    }

    // A dictation of ada's that has recorded "first-" by 250 ms and "second" by 500 ms.
    std::unique_ptr<ClipJournal> twoChunkJournal()
    {
        auto journal = store.startJournal(ada, QStringLiteral("audio/webm;codecs=opus"));
        // A journal that couldn't be started comes back as null, which the tests assert before
        // using it.
        if (journal) {
            journal->append("first-", 250ms);
            journal->append("second", 500ms);
        }
        return journal;
    }

    // Puts `bytes` where an earlier run's journal would be.
    void leave(const QByteArray &bytes)
    {
        // A random name in the 32-digit form lets several leftovers lie side by side without
        // overwriting each other.
        QFile left(folder + '/' + QUuid::createUuid().toString(QUuid::Id128) + ".recording");
        ASSERT_TRUE(QDir().mkpath(folder) && left.open(QIODevice::WriteOnly));
        left.write(bytes);
    }
};

TEST_F(ClipJournalTest, ADictationThatEndsLeavesNothingAndOneCutShortIsKeptAtTheNextStart)
{
    auto journal = twoChunkJournal();
    ASSERT_TRUE(journal);
    // Copied while the journal is alive, because ending it deletes the file. Writing the copy back
    // later imitates a run that was killed.
    const QByteArray written = journalBytes(*journal, 500ms);
    EXPECT_EQ(modeOf(journal->path()), 0600u);
    journal.reset();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList()) << "ended, however it ended";

    // Separates the start of the dictation from its recovery, so the check on recordedAt can tell
    // which of the two was stored.
    pass(1h);
    ASSERT_NO_FATAL_FAILURE(leave(written));
    store.recoverInterrupted();
    const QList<KeptClip> kept = store.list(ada);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().length, 500ms);
    EXPECT_EQ(kept.first().recordedAt, now.addSecs(-3600)) << "when the dictation began";
    EXPECT_EQ(store.sound(kept.first().id, ada)->bytes, "first-second");
    // The journal goes once its clip is kept; otherwise each start would recover it again.
    EXPECT_EQ(QDir(folder).entryList({ "*.recording" }, QDir::Files), QStringList());
}

TEST_F(ClipJournalTest, AJournalCutAtAnyByteGivesItsWholeChunksOrNothing)
{
    auto journal = twoChunkJournal();
    ASSERT_TRUE(journal);
    const QByteArray whole = journalBytes(*journal, 500ms);
    journal.reset();
    // The position just past the six bytes of "first-", the shortest cut that holds a whole first
    // chunk.
    const qsizetype firstEnds = whole.indexOf("first-") + 6;
    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        const auto read = clip_journal::read(whole.left(cut));
        // Below firstEnds there is no whole chunk and nothing is returned. From there up to one
        // byte short of the end the second chunk is incomplete, so the first comes back alone.
        // Only the full file gives both.
        const QByteArray expected = cut < firstEnds ? "" : cut < whole.size() ? "first-" : "first-second";
        EXPECT_EQ(read ? read->sound : QByteArray(), expected) << "cut at " << cut;
    }

    // What is not a journal, or holds no whole chunk, goes at the next start.
    for (const QByteArray &bytes : { QByteArray("parlora recording 1\n{}\n"), whole.left(firstEnds - 1), QByteArray() })
        ASSERT_NO_FATAL_FAILURE(leave(bytes));
    store.recoverInterrupted();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

TEST_F(ClipJournalTest, SignOutTakesTheJournalsToo)
{
    ASSERT_NO_FATAL_FAILURE(leave("parlora recording 1\n"));
    ASSERT_TRUE(keep(ada, "kept"));
    // The folder holds a journal and a kept clip at this point, and one call has to remove both.
    store.clear();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

TEST(KeepsClipTest, OnlyPassingFailuresKeepTheClip)
{
    const auto api = [](int status, const char *code) { return Error(ApiError { {}, status, code, {}, {} }); };
    // A clip is kept when sending it again later could work: no connection, a server failure or a
    // used-up quota. Errors about the clip itself, the session or the microphone don't keep it,
    // and neither does a local failure.
    const struct {
        Error error;
        bool kept;
    } cases[] = {
        { api(0, "network_error"), true },
        { api(500, "internal_error"), true },
        { api(503, "stt_failed"), true },
        { api(502, "unknown_error"), true },
        { api(429, "quota_exceeded"), true },
        { api(400, "invalid_audio"), false },
        { api(413, "audio_too_large"), false },
        { api(415, "unsupported_media"), false },
        { api(400, "unsupported_language"), false },
        { api(401, "unauthorized"), false },
        { Error(NotAllowedError {}), false },
        { Error(MicrophoneUnavailable { MicrophoneUnavailable::Reason::Missing }), false },
        { Error(Failure { QStringLiteral("disk full") }), false },
    };
    for (const auto &each : cases)
        EXPECT_EQ(keepsClip(each.error), each.kept) << userMessage(each.error).toStdString();
}
