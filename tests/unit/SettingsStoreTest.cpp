/*
 * Checks the settings store against a real file in a temporary folder. Opening another store on
 * the same path stands for a restart or for a second process, so what it reads must have come from
 * the file and not from memory. Some tests also write or read the file directly, to see its exact
 * bytes and permissions or to change it behind an open store.
 */
#include "ui/core/settings/SettingsStore.h"

#include "tests/support/QtPrinters.h"
#include "ui/core/settings/KeyMigration.h"
#include "ui/core/settings/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace parlora;

namespace {

class SettingsStoreTest : public ::testing::Test
{
protected:
    // The folder does not exist at first; the store has to make it on its first write.
    QString path() const { return dir.path() + "/Parlora/settings.json"; }
    static mode_t modeOf(const QString &file)
    {
        struct stat info {
        };
        ::stat(QFile::encodeName(file).constData(), &info);
        // Keeps the permission bits and drops the file type, so the result compares directly with
        // 0600 or 0700.
        return info.st_mode & 0777;
    }

    // Makes the folder first, because opening a file for writing does not. A failed assertion here
    // leaves only this helper; the calling test goes on.
    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    // A file that can't be opened reads as empty bytes, the same as an empty file.
    static QByteArray readFile(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(SettingsStoreTest, ValuesSurviveARestartInAnOwnerOnlyFile)
{
    // With this mask a plain new file would get 0644 and a folder 0755, so the owner-only modes
    // below must come from the store itself. The mask belongs to the whole process and is put back
    // afterwards.
    const mode_t previous = ::umask(022);
    {
        SettingsStore store(path());
        store.set(QString(settings_keys::token), "secret-token");
        store.set(QString(settings_keys::tone), "formal");
        store.set(QString(settings_keys::tone), "casual");
        store.remove(QString(settings_keys::tone));
    }
    ::umask(previous);

    SettingsStore restarted(path());
    EXPECT_EQ(restarted.get(settings_keys::token), "secret-token");
    EXPECT_EQ(restarted.get(settings_keys::tone), std::nullopt);
    EXPECT_EQ(modeOf(path()), 0600u);
    EXPECT_EQ(modeOf(dir.path() + "/Parlora"), 0700u);
}

TEST_F(SettingsStoreTest, ACorruptFileReadsAsEmptyAndIsMovedAsideOnTheNextWrite)
{
    SettingsStore(path()).set("parlora.tone", "formal");
    // Three ways to be unreadable as settings: JSON cut off in the middle, valid JSON that is not
    // an object, and bytes that are not UTF-8.
    for (const QByteArray &garbage :
        { QByteArray("{\"parlora.tone\": "), QByteArray("[1,2]"), QByteArray("\xff\xfe") }) {
        writeFile(path(), garbage);
        SettingsStore store(path());
        EXPECT_EQ(store.get("parlora.tone"), std::nullopt);
        EXPECT_EQ(readFile(path()), garbage) << "left in place until the next write";

        store.set("parlora.language", "de");
        EXPECT_EQ(SettingsStore(path()).get("parlora.language"), "de");
        const QStringList aside = QDir(dir.path() + "/Parlora").entryList({ "settings.json.broken-*" });
        ASSERT_EQ(aside.size(), 1) << "moved aside, never silently replaced";
        const QString asidePath = dir.path() + "/Parlora/" + aside.first();
        EXPECT_EQ(readFile(asidePath), garbage);
        EXPECT_EQ(modeOf(asidePath), 0600u);
        // Clears the folder for the next turn, which again expects exactly one file moved aside.
        QFile::remove(asidePath);
    }
}

TEST_F(SettingsStoreTest, ChangesMadeByAnotherProcessAreSeenAndKept)
{
    SettingsStore app(path());
    app.set("parlora.tone", "formal");
    // Another process of ours (a second store on the same file): a sign-in, and a key of its own
    // that is not text.
    writeFile(path(), R"({"parlora.tone": "formal", "parlora.token": "from-sign-in", "other.count": 3})");
    // The store was opened before the file changed, so it must notice the new contents on a read.
    EXPECT_EQ(app.get("parlora.token"), "from-sign-in");

    // Each change has to start from what the file holds now. Writing back an older copy would lose
    // the token, and keeping only text values would lose the number.
    app.set("parlora.language", "de");
    app.remove("parlora.tone");
    const QJsonObject stored = QJsonDocument::fromJson(readFile(path())).object();
    EXPECT_EQ(stored.value("parlora.token").toString(), "from-sign-in");
    EXPECT_EQ(stored.value("other.count").toInt(), 3);
    EXPECT_EQ(stored.value("parlora.language").toString(), "de");
    EXPECT_FALSE(stored.contains("parlora.tone"));
}

TEST_F(SettingsStoreTest, AWriterThatHangsHoldingTheLockDelaysAChangeButDoesNotStopIt)
{
    SettingsStore(path()).set("parlora.tone", "formal"); // makes the folder
    // An flock lock belongs to the open file, not to the process, so this handle blocks the
    // store's own handle just as another process would.
    const int hung = ::open(QFile::encodeName(path() + ".lock").constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(hung, LOCK_EX), 0);
    // Returns while the lock is still held, since the handle is closed only afterwards: the store
    // waits for a limited time and then writes anyway.
    SettingsStore(path()).set("parlora.language", "de");
    ::close(hung);
    EXPECT_EQ(SettingsStore(path()).get("parlora.language"), "de");
}

TEST_F(SettingsStoreTest, SimultaneousWritersLoseNothing)
{
    // Two stores on one file stand for two processes: each has its own lock on the file.
    constexpr int keysEach = 100;
    // Each thread opens its own store. The prefixes differ, so no key is written twice and all 200
    // must be present at the end; an update written over another's would leave fewer.
    auto writeKeys = [this](const QString &prefix) {
        SettingsStore store(path());
        for (int i = 0; i < keysEach; ++i)
            store.set(prefix + QString::number(i), "x");
    };
    std::thread first(writeKeys, QStringLiteral("first."));
    std::thread second(writeKeys, QStringLiteral("second."));
    first.join();
    second.join();
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path())).object().size(), 2 * keysEach);
}

TEST_F(SettingsStoreTest, AnUnwritableFolderLosesOnlyTheWrite)
{
    QFile blocker(dir.path() + "/Parlora");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    SettingsStore store(path());
    // The write fails without stopping the caller, and the value must not linger in memory as if
    // it had been saved.
    store.set("parlora.tone", "formal");
    EXPECT_EQ(store.get("parlora.tone"), std::nullopt) << "what is read is what the file holds";
}

TEST_F(SettingsStoreTest, MigrationMovesOldValuesWithoutOverwriting)
{
    SettingsStore store(path());
    store.set("quillsong.tone", "formal");
    store.set("quillsong.language", "de");
    store.set("parlora.language", "fr");
    store.set("quillsong.misc", "kept");
    store.set("other.misc", "kept");

    // The list holds new names; each is paired with the same name under the old prefix. An old
    // value moves only if the new key is empty, but the old key goes either way: "fr" stays and
    // "de" is dropped. A listed key with no old value stays absent.
    migrateKeys(store, { "parlora.tone", "parlora.language", "other.misc", "parlora.token" });

    EXPECT_EQ(store.get("parlora.tone"), "formal");
    EXPECT_EQ(store.get("quillsong.tone"), std::nullopt);
    EXPECT_EQ(store.get("parlora.language"), "fr");
    EXPECT_EQ(store.get("quillsong.language"), std::nullopt);
    EXPECT_EQ(store.get("quillsong.misc"), "kept") << "not in the list";
    EXPECT_EQ(store.get("other.misc"), "kept") << "a key without the new prefix is skipped";
    EXPECT_EQ(store.get("parlora.token"), std::nullopt);
}

} // namespace
