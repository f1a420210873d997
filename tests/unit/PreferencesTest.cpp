/*
 * Checks that the typed preferences read and write the text format of earlier settings files, and
 * what they give when a value is absent or odd. The first test goes both ways: it reads a file of
 * known bytes, then sets the same choices in an empty store and compares the bytes.
 */
#include "ui/core/settings/Preferences.h"

#include "tests/support/QtPrinters.h"
#include "ui/core/settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace parlora;

namespace {

// A settings file as the builds before the typed preferences wrote it: every choice a text, the
// booleans "true" and "false".
const QByteArray earlierFile = R"({
    "parlora.autoCopy": "false",
    "parlora.language": "de",
    "parlora.shortcut": "F8",
    "parlora.token": "tok",
    "parlora.tone": "formal",
    "parlora.translate": "true"
}
)";

class PreferencesTest : public ::testing::Test
{
protected:
    QByteArray fileBytes() const
    {
        QFile file(path);
        // A file that can't be opened gives no bytes, so the comparison fails instead of passing
        // by accident.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString path = dir.path() + "/settings.json";
};

TEST_F(PreferencesTest, ReadsAFileWrittenBeforeAndWritesTheSameBytes)
{
    {
        // In its own block so that the file is closed, and its bytes written out, before the store
        // reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlierFile);
    }
    SettingsStore earlier(path);
    const Preferences read(earlier);
    EXPECT_EQ(read.token(), "tok");
    EXPECT_EQ(read.tone(), "formal");
    EXPECT_EQ(read.language(), "de");
    EXPECT_FALSE(read.autoCopy());
    EXPECT_TRUE(read.translate());
    EXPECT_EQ(read.shortcut(), "F8");

    // Without this the second store would start from the earlier file, and a setter that did
    // nothing would go unnoticed.
    QFile::remove(path);
    SettingsStore store(path);
    Preferences written(store);
    written.setToken("tok");
    written.setTone("formal");
    written.setLanguage("de");
    written.setAutoCopy(false);
    written.setTranslate(true);
    written.setShortcut("F8");
    // The setters ran in another order than the keys have in the file, so this also checks the
    // order of keys, the indentation and the last newline.
    EXPECT_EQ(fileBytes(), earlierFile);
}

TEST_F(PreferencesTest, NothingStoredGivesEachDefault)
{
    SettingsStore store(path);
    const Preferences preferences(store);
    EXPECT_EQ(preferences.token(), std::nullopt);
    EXPECT_EQ(preferences.tone(), "neutral");
    EXPECT_EQ(preferences.language(), "auto");
    EXPECT_TRUE(preferences.autoCopy());
    EXPECT_FALSE(preferences.translate());
    EXPECT_EQ(preferences.shortcut(), "CommandOrControl+Shift+Space");

    // Set after preferences was made: it must read the store at each call, not keep a copy.
    store.set("parlora.token", "");
    store.set("parlora.autoCopy", "yes");
    EXPECT_EQ(preferences.token(), std::nullopt) << "an empty token is none";
    EXPECT_FALSE(preferences.autoCopy()) << "only the text true is on";
}

} // namespace
