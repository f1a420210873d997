/*
 * Checks how the program is registered to start at login, through an XDG autostart entry or a
 * launchd agent. The first tests compare the generated text byte for byte; the later ones enable,
 * query and disable real files and expect exact error texts. Those run in a fixture that points
 * HOME at a temporary folder and clears XDG_CONFIG_HOME, so the files land there and not in the
 * user's own settings. A test that needs another configuration folder sets the variable before it
 * makes the object under test.
 */
#include "src/platform/linux/DesktopEntry.h"
#include "src/platform/linux/XdgAutostart.h"
#include "src/platform/linux/XdgLoginItems.h"
#include "src/platform/mac/LaunchAgent.h"
#include "src/platform/mac/LaunchAgentPlist.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace parlora;
using namespace parlora::platform;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened from comparing equal to an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes = "binary")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failure here leaves only this helper; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sets an environment variable for one test, or unsets it with nullopt.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const std::optional<QString> &value) : m_name(name)
    {
        // The old value has to be read before set() overwrites it. For a variable that was not
        // set, m_saved stays empty and the destructor unsets the variable again.
        if (qEnvironmentVariableIsSet(name))
            m_saved = qgetenv(name);
        set(value ? std::optional(value->toUtf8()) : std::nullopt);
    }
    ~ScopedVariable() { set(m_saved); }
    // A copy would restore the old value a second time, possibly in the middle of a test.
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char *m_name;
    std::optional<QByteArray> m_saved;
};

// A home directory of its own and an installed program whose path needs quoting.
class LoginItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        writeFile(program);
    }

    // Declaration order matters: home and program are built from root's path, and HOME is then set
    // from home. Destruction runs backwards, so the environment is restored before the temporary
    // folder is removed.
    QTemporaryDir root;
    QString home = root.path() + "/home";
    // The space and the dollar sign both force quoting, and the dollar sign needs a backslash as
    // well.
    QString program = root.path() + "/Parlora Apps/par$lora's";
    ScopedVariable homeVariable { "HOME", home };
    ScopedVariable configVariable { "XDG_CONFIG_HOME", std::nullopt };
};

TEST(LaunchAgentPlistTest, IsTheLaunchdLayoutByteForByteWithEscapedText)
{
    // The text has no newline after the closing plist tag, and the comparison would notice one.
    const QByteArray expected = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
  <dict>
  <key>Label</key>
  <string>Parlora</string>
  <key>AssociatedBundleIdentifiers</key>
  <array></array>
  <key>ProgramArguments</key>
  <array><string>/Applications/R&amp;D &lt;beta&gt;.app/Contents/MacOS/Parlora</string></array>
  <key>RunAtLoad</key>
  <true/>
  </dict>
</plist>)";
    EXPECT_EQ(launchAgentPlist("Parlora", { "/Applications/R&D <beta>.app/Contents/MacOS/Parlora" }), expected);

    const QByteArray withArguments = launchAgentPlist("Parlora", { "/p", "--hidden", "x" });
    EXPECT_TRUE(
        withArguments.contains("\n  <array><string>/p</string><string>--hidden</string><string>x</string></array>\n"));
}

TEST(DesktopEntryTest, ExecArgumentsAreQuotedAndEscapedWhereTheDesktopEntryRulesSay)
{
    // Quoting and escaping are separate steps. A space, a tab or an apostrophe only brings the
    // quotes, while a double quote, dollar sign, backtick or backslash also gets a backslash in
    // front. A percent sign is doubled but needs no quotes by itself, and an empty argument
    // becomes a bare pair of quotes so that it is not lost.
    const struct {
        QString argument;
        QString expected;
    } cases[] = {
        { "/usr/bin/parlora", "/usr/bin/parlora" },
        { "/opt/ünï/parlora", "/opt/ünï/parlora" },
        { "/opt/Parlora App/parlora", R"("/opt/Parlora App/parlora")" },
        { R"(/opt/a"b)", R"("/opt/a\"b")" },
        { "/opt/$HOME/`x`", R"("/opt/\$HOME/\`x\`")" },
        { R"(/opt/back\slash)", R"("/opt/back\\slash")" },
        { "/opt/it's;(a)|b&c<d>e~f*g?h#i", R"("/opt/it's;(a)|b&c<d>e~f*g?h#i")" },
        { "/opt/tab\there", "\"/opt/tab\there\"" },
        { "/opt/50%/parlora", "/opt/50%%/parlora" },
        { "/opt/50% off/parlora", R"("/opt/50%% off/parlora")" },
        { "", R"("")" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(execArgument(c.argument), c.expected) << c.argument.toStdString();
}

// One backslash in the path becomes two by quoting and four by string escaping, which the C++
// literal spells as eight. The newline is written as a backslash and an n, so Exec stays on a
// single line.
TEST(DesktopEntryTest, TheExecValueIsEscapedAgainAsAString)
{
    // Backslashes double twice (quoting, then string escaping); control characters become escapes.
    EXPECT_EQ(autostartEntry("Parlora", "/opt/My Apps\\x/par\nlora"),
        "[Desktop Entry]\nType=Application\nName=Parlora\nExec=\"/opt/My Apps\\\\\\\\x/par\\nlora\"\n");
}

TEST_F(LoginItemsTest, AutostartTurnsOnAndOffAndCreatesItsFolder)
{
    const QString config = root.path() + "/config";
    ScopedVariable configured("XDG_CONFIG_HOME", config);
    const QString entry = config + "/autostart/Parlora.desktop";
    const XdgAutostart items(program);

    // With no entry and no autostart folder yet, the status is a plain "off" and not an error.
    EXPECT_FALSE(items.status().value());
    ASSERT_TRUE(items.enable()) << items.enable().error().toStdString();
    EXPECT_TRUE(items.status().value());
    // The dollar sign in the program's name gets one backslash from quoting, which string escaping
    // doubles, so the file holds two backslashes before it.
    const QByteArray expected = "[Desktop Entry]\nType=Application\nName=Parlora\nExec=\"" + root.path().toUtf8()
        + "/Parlora Apps/par\\\\$lora's\"\n";
    EXPECT_EQ(readAll(entry), expected);

    ASSERT_TRUE(items.enable());
    EXPECT_EQ(readAll(entry), expected);
    // Enabling twice must leave a single file; hidden files are listed too, so a leftover
    // temporary file would show up.
    EXPECT_EQ(QDir(config + "/autostart").entryList(QDir::Files | QDir::Hidden), QStringList { "Parlora.desktop" });

    ASSERT_TRUE(items.disable());
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(items.status().value());
    // Turning off what is already off counts as success.
    EXPECT_TRUE(items.disable());
}

TEST_F(LoginItemsTest, AutostartFolderFollowsTheBaseDirectoryRules)
{
    // A relative XDG_CONFIG_HOME is treated as if it were unset, and the folder falls back to
    // .config under HOME.
    const struct {
        std::optional<QString> configHome;
        QString expectedFolder;
    } cases[] = {
        { std::nullopt, home + "/.config/autostart" },
        { QString("relative/config"), home + "/.config/autostart" },
        { root.path() + "/elsewhere", root.path() + "/elsewhere/autostart" },
    };
    for (const auto &c : cases) {
        ScopedVariable configured("XDG_CONFIG_HOME", c.configHome);
        const XdgAutostart items(program);
        ASSERT_TRUE(items.enable());
        EXPECT_TRUE(QFile::exists(c.expectedFolder + "/Parlora.desktop")) << c.expectedFolder.toStdString();
        // The first two cases share a folder, so without this the entry left by the first would
        // let the second pass.
        ASSERT_TRUE(items.disable());
    }
}

TEST_F(LoginItemsTest, AnEntryForAProgramThatMovedStaysOn)
{
    const XdgAutostart items(program);
    ASSERT_TRUE(items.enable());
    ASSERT_TRUE(QFile::rename(program, program + ".moved"));
    // The status follows the entry, not the program it names, whereas enabling insists that the
    // program exists.
    EXPECT_TRUE(items.status().value());
    EXPECT_EQ(items.enable().error(), "app path doesn't exist: " + program);
}

TEST_F(LoginItemsTest, FailuresAreTheTextsShownToTheUser)
{
    EXPECT_EQ(XdgAutostart(".").enable().error(), "app path is not absolute: .");

    // The configuration folder is a file, so nothing can be created inside it.
    writeFile(home + "/.config");
    EXPECT_EQ(XdgAutostart(program).enable().error(), "Not a directory");

    // Something that is not a file stands where the entry goes.
    ScopedVariable configured("XDG_CONFIG_HOME", root.path() + "/config");
    // Creating a file beneath the entry's path turns that path into a folder, and one that is not
    // empty, so both writing and removing the entry fail.
    writeFile(root.path() + "/config/autostart/Parlora.desktop/inside");
    const XdgAutostart blocked(program);
    EXPECT_EQ(blocked.enable().error(), "Filename refers to a directory");
    EXPECT_EQ(blocked.disable().error(), "Directory not empty");
}

TEST_F(LoginItemsTest, LaunchAgentIsWrittenIntoLibraryLaunchAgents)
{
    const QString agents = home + "/Library/LaunchAgents";
    const LaunchAgent items(program);
    // Enabling creates LaunchAgents but not its parent, so Library has to be there first.
    ASSERT_TRUE(QDir().mkpath(home + "/Library"));

    EXPECT_FALSE(items.status().value());
    ASSERT_TRUE(items.enable());
    EXPECT_EQ(readAll(agents + "/Parlora.plist"), launchAgentPlist("Parlora", { program }));
    EXPECT_TRUE(items.status().value());
    ASSERT_TRUE(items.enable());
    EXPECT_EQ(QDir(agents).entryList(QDir::Files | QDir::Hidden), QStringList { "Parlora.plist" });

    ASSERT_TRUE(items.disable());
    EXPECT_FALSE(items.status().value());
    EXPECT_TRUE(items.disable());
}

TEST_F(LoginItemsTest, LaunchAgentCreatesOnlyTheLaunchAgentsFolder)
{
    EXPECT_EQ(LaunchAgent(program).enable().error(), "No such file or directory");
    EXPECT_FALSE(QFile::exists(home + "/Library"));
}

TEST_F(LoginItemsTest, TheRunningExecutableIsTheProgramThatStarts)
{
    ScopedVariable configured("XDG_CONFIG_HOME", root.path() + "/config");
    auto items = createXdgLoginItems();
    ASSERT_TRUE(items);
    ASSERT_TRUE(items.value()->enable());
    // The entry holds the path with symbolic links resolved, so the expected path is resolved the
    // same way.
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    EXPECT_EQ(readAll(root.path() + "/config/autostart/Parlora.desktop"), autostartEntry("Parlora", executable));
}

} // namespace
