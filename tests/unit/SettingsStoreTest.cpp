#include "ui/core/settings/SettingsStore.h"

#include "tests/support/QtPrinters.h"
#include "ui/core/settings/KeyMigration.h"
#include "ui/core/settings/SettingsKeys.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace parlora;

namespace {

class SettingsStoreTest : public ::testing::Test
{
protected:
    QString path() const { return dir.path() + "/Parlora/settings.json"; }
    static mode_t modeOf(const QString &file)
    {
        struct stat info {
        };
        ::stat(QFile::encodeName(file).constData(), &info);
        return info.st_mode & 0777;
    }

    QTemporaryDir dir;
};

TEST_F(SettingsStoreTest, ValuesSurviveARestartInAnOwnerOnlyFile)
{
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

TEST_F(SettingsStoreTest, ACorruptFileReadsAsEmptyAndIsReplacedOnTheNextWrite)
{
    SettingsStore(path()).set("parlora.tone", "formal");
    for (const QByteArray &garbage :
        { QByteArray("{\"parlora.tone\": "), QByteArray("[1,2]"), QByteArray("\xff\xfe") }) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(garbage);
        file.close();

        SettingsStore store(path());
        EXPECT_EQ(store.get("parlora.tone"), std::nullopt);
        EXPECT_TRUE(QFile::exists(path())) << "left in place until the next write";
    }
    SettingsStore store(path());
    store.set("parlora.language", "de");
    EXPECT_EQ(SettingsStore(path()).get("parlora.language"), "de");
}

TEST_F(SettingsStoreTest, AnUnwritableFolderLosesOnlyTheWrite)
{
    QFile blocker(dir.path() + "/Parlora");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    SettingsStore store(path());
    store.set("parlora.tone", "formal");
    EXPECT_EQ(store.get("parlora.tone"), "formal");
    EXPECT_EQ(SettingsStore(path()).get("parlora.tone"), std::nullopt);
}

TEST_F(SettingsStoreTest, MigrationMovesOldValuesWithoutOverwriting)
{
    SettingsStore store(path());
    store.set("quillsong.tone", "formal");
    store.set("quillsong.language", "de");
    store.set("parlora.language", "fr");
    store.set("quillsong.misc", "kept");
    store.set("other.misc", "kept");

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
