// The administrator step: its shell command run against real folders, and whole installations by
// an unprivileged user into a folder only root may write.
#include "src/updater/install/AdminSwap.h"

#include "tests/integration/install/FinishedProcess.h"
#include "tests/integration/updater/Package.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace parlora;
using namespace parlora::test;
using namespace parlora::updater;

namespace {

// Names that a shell would split, expand or end a quote at.
const QStringList awkwardNames = {
    "it's",
    "say \"hi\"",
    "back\\slash",
    "two  spaces",
    "$HOME and `id`",
    "$(touch pwned) '$(touch pwned)'",
};

struct stat statOf(const QString &path)
{
    struct stat info {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

void writeExecutable(const QString &path, const QByteArray &script)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class AdminSwapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        // Every user may pass through, as through /tmp.
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    }

    // The folders of one case below `name`: the bundle, and the new and old bundles' places.
    struct Folders {
        QString root, bundle, newBundle, oldFolder, oldBundle;
    };
    Folders foldersIn(const QString &name)
    {
        const QString root = base.filePath(name);
        Folders f { root, root + "/parlora", root + "/new", root + "/old", root + "/old/current_app" };
        EXPECT_TRUE(QDir().mkpath(f.oldFolder));
        makeBundleFolder(f.bundle, "old");
        makeBundleFolder(f.newBundle, "new");
        return f;
    }

    FinishedProcess runCommand(const QString &helper, const Folders &f)
    {
        const auto command = adminSwapCommand(QFile::encodeName(helper), QFile::encodeName(f.newBundle),
            QFile::encodeName(f.bundle), QFile::encodeName(f.oldBundle));
        EXPECT_TRUE(command);
        return runToTheEnd("/bin/sh", { "-c", QString::fromUtf8(command.value_or("exit 99")) });
    }

    QTemporaryDir base;
};

TEST_F(AdminSwapTest, TheCommandSwapsFoldersWhoseNamesTheShellWouldOtherwiseMangle)
{
    for (const QString &name : awkwardNames) {
        SCOPED_TRACE(name.toStdString());
        const Folders f = foldersIn(name);
        ASSERT_EQ(::chmod(QFile::encodeName(f.newBundle + "/only-in-new").constData(), 0666), 0);

        const FinishedProcess ran = runCommand(PARLORA_SWAP_HELPER, f);
        EXPECT_EQ(ran.exitCode, 0) << ran.transcript();
        EXPECT_EQ(contentOf(f.bundle, "only-in-new"), "new");
        EXPECT_EQ(statOf(f.bundle + "/only-in-new").st_mode & 0777, 0644u) << "group and others lost write";
        EXPECT_FALSE(QFileInfo::exists(f.newBundle)) << "the old bundle went with it";
        EXPECT_EQ(namesIn(f.root), (QStringList { "old", "parlora" }));
    }
    EXPECT_FALSE(QFileInfo::exists(base.filePath("pwned")));
    EXPECT_FALSE(QFileInfo::exists("pwned"));
}

TEST_F(AdminSwapTest, WhenTheHelperCannotSwapTheCommandMovesAndPutsBackOnFailure)
{
    const struct {
        const char *what;
        QByteArray helperScript; // $1 is the new bundle, $2 the bundle
        int exitCode;
        const char *atBundle; // which bundle is at the bundle path afterwards
    } cases[] = {
        { "the move works", "echo failed", 0, "new" },
        { "the second move fails", "rm -rf \"$1\"; echo failed", 1, "old" },
        { "the helper says something else", "echo what", 1, "old" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Folders f = foldersIn(c.what);
        const QString helper = f.root + "/helper";
        writeExecutable(helper, "#!/bin/sh\n" + c.helperScript + "\n");

        const FinishedProcess ran = runCommand(helper, f);
        EXPECT_EQ(ran.exitCode, c.exitCode) << ran.transcript();
        EXPECT_TRUE(QFileInfo::exists(f.bundle + "/only-in-" + c.atBundle));
        EXPECT_FALSE(QFileInfo::exists(f.oldBundle)) << "nothing stays in the old-bundle folder";
    }
}

TEST_F(AdminSwapTest, APathThatIsNotUtf8GivesNoCommandRatherThanAnotherPath)
{
    EXPECT_EQ(shellQuoted("/opt/caf\xe9"), std::nullopt);
    EXPECT_EQ(adminSwapCommand("/h", "/n", "/opt/caf\xe9/parlora", "/o"), std::nullopt);
    EXPECT_EQ(shellQuoted("/opt/café"), "'/opt/café'");
}

TEST_F(AdminSwapTest, AnUnprivilegedInstallIntoARootFolderGoesThroughTheAdministratorStep)
{
    ASSERT_EQ(::geteuid(), 0u) << "needs root to act as another user and to own the bundle's folder";
    const QString package = base.filePath("package.tar.gz");
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bundlePackage("parlora", "new"));
    }
    const struct {
        const char *how;
        QString name;
        const char *outcome;
    } cases[] = {
        // pkexec is missing here, or has no agent to ask for the password.
        { "pkexec", "plain", "Failed to move the new app into place" },
        { "stand-in", "plain", "installed" },
        { "stand-in", awkwardNames[0], "installed" },
        { "stand-in", awkwardNames[4], "installed" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.name.toStdString());
        const QString root = base.filePath(QString(c.how) + ' ' + c.name);
        const QString apps = root + "/apps";
        const QString bundle = apps + "/parlora";
        const QString temporary = root + "/tmp";
        ASSERT_NO_FATAL_FAILURE(makeBundleFolder(bundle, "old"));
        ASSERT_TRUE(QDir().mkpath(temporary));
        ASSERT_EQ(::chmod(QFile::encodeName(temporary).constData(), 01777), 0);
        for (const QString &folder : { root, apps, bundle })
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", temporary);
        // A sanitizer's leak check reads its own process, which it may not once it changed user.
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        const FinishedProcess ran = runToTheEnd(INSTALL_PROBE, { c.how, bundle, package }, environment);
        EXPECT_EQ(ran.out.trimmed(), c.outcome) << ran.transcript();

        const bool installed = std::string_view(c.outcome) == "installed";
        EXPECT_TRUE(QFileInfo::exists(bundle + (installed ? "/lib/private" : "/only-in-old")));
        if (installed) {
            const struct stat privateFile = statOf(bundle + "/lib/private");
            EXPECT_EQ(privateFile.st_uid, 0u) << "given to root";
            EXPECT_EQ(privateFile.st_mode & 0777, 0600u);
            EXPECT_EQ(statOf(bundle + "/notes").st_mode & 0777, 0644u) << "group and others lost write";
        }
        EXPECT_EQ(namesIn(apps), QStringList { "parlora" });
        EXPECT_EQ(namesIn(temporary), QStringList {}) << "no staging folder is left";
    }
}

} // namespace
