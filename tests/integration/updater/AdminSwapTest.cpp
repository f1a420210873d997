// The administrator step: its shell command run against real folders, and whole installations by
// an unprivileged user into a folder only root may write.
#include "src/platform/AdminSwap.h"

#include "tests/integration/install/FinishedProcess.h"
#include "tests/integration/updater/Package.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace parlora;
using namespace parlora::test;
using namespace parlora::platform;
using parlora::test::waitUntil;

namespace {

constexpr uid_t otherUser = 65534; // nobody

// Names that a shell would split, expand or end a quote at.
const QStringList awkwardNames = {
    "it's",
    "say \"hi\"",
    "back\\slash",
    "two  spaces",
    "$HOME and `id`",
    "$(touch pwned) '$(touch pwned)'",
};

// Uses lstat, so a link is described itself and not what it points to. A path that is missing
// fails the test but still returns, with all fields zero.
struct stat statOf(const QString &path)
{
    struct stat info {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// Only the file's owner may run the result. The ASSERT leaves just this function, so callers that
// must stop as well wrap it in ASSERT_NO_FATAL_FAILURE.
void writeExecutable(const QString &path, const QByteArray &script)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The digest as 64 lower-case hexadecimal digits, the form in which the command gets it.
QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// The entries below `folder`, the folder itself left out; with `rootsOnly`, those of root's.
QStringList entriesBelow(const QString &folder, bool rootsOnly = false)
{
    QStringList found;
    // Hidden adds the names that start with a dot, and System adds FIFOs, sockets and broken
    // links, which a listing leaves out by default. A link to a folder is listed but not entered.
    QDirIterator entries(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // A link counts by its own owner, as statOf does not follow it.
        if (!rootsOnly || statOf(path).st_uid == 0)
            found.append(QDir(folder).relativeFilePath(path));
    }
    return found;
}

// Gives each case a folder of its own below one temporary base and runs the real command there
// through /bin/sh. A case's bundles lie side by side in that folder, so listing it afterwards
// shows whatever the command left behind.
class AdminSwapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        // Every user may pass through, as through /tmp.
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    }

    // The folders of one case below `name`: the bundle and the new bundle beside it.
    struct Folders {
        QString root, bundle, newBundle;
    };
    Folders foldersIn(const QString &name)
    {
        // The label marks the contents: the bundle made as "old" holds a file only-in-old and a
        // script parlora that echoes old, by which the tests tell which bundle is in place.
        const QString root = base.filePath(name);
        Folders f { root, root + "/parlora", root + "/new" };
        makeBundleFolder(f.bundle, "old");
        makeBundleFolder(f.newBundle, "new");
        return f;
    }

    // The command run by root for `caller`, with the helper at `helper` checked against the
    // digest of the helper built here.
    FinishedProcess runCommand(const QString &helper, const Folders &f, uid_t caller = 0)
    {
        // The default caller, 0, fits folders made by the test itself, which runs as root; a new
        // bundle owned by anybody but the caller is refused.
        const auto command = adminSwapCommand({ .helper = QFile::encodeName(helper),
            .helperSha256 = sha256Of(PARLORA_SWAP_HELPER),
            .newBundle = QFile::encodeName(f.newBundle),
            .bundle = QFile::encodeName(f.bundle),
            .work = QFile::encodeName(f.root + "/.parlora-update-test"),
            .caller = caller });
        EXPECT_TRUE(command);
        // When no command was made, the shell runs "exit 99" instead, a code that no test takes
        // for a success or a refusal.
        return runToTheEnd("/bin/sh", { "-c", QString::fromUtf8(command.value_or("exit 99")) });
    }

    QTemporaryDir base;
};

TEST_F(AdminSwapTest, TheCommandSwapsFoldersWhoseNamesTheShellWouldOtherwiseMangle)
{
    // The name is that of the folder above both bundles and the work folder, so it occurs in each
    // of those paths in the command.
    for (const QString &name : awkwardNames) {
        SCOPED_TRACE(name.toStdString());
        const Folders f = foldersIn(name);
        // Set-user and set-group bits and write for everybody: of 06777, taking away 06000 and
        // 0022 leaves the 0755 expected below.
        ASSERT_EQ(::chmod(QFile::encodeName(f.newBundle + "/only-in-new").constData(), 06777), 0);

        const FinishedProcess ran = runCommand(PARLORA_SWAP_HELPER, f);
        EXPECT_EQ(ran.exitCode, 0) << ran.transcript();
        EXPECT_EQ(contentOf(f.bundle, "only-in-new"), "new");
        EXPECT_EQ(statOf(f.bundle + "/only-in-new").st_mode & 07777, 0755u)
            << "group and others lost write, and no set-user or set-group bit is left";
        EXPECT_FALSE(QFileInfo::exists(f.newBundle)) << "the old bundle went with the work folder";
        // Neither the new bundle nor the work folder may remain beside the swapped one.
        EXPECT_EQ(namesIn(f.root), QStringList { "parlora" });
    }
    // A name the shell expanded would have run "touch pwned". The path is relative, so the working
    // folder is looked at as well.
    EXPECT_FALSE(QFileInfo::exists(base.filePath("pwned")));
    EXPECT_FALSE(QFileInfo::exists("pwned"));
}

TEST_F(AdminSwapTest, RootRunsNoOtherHelperAndTakesNothingButARealFolderOfTheCallers)
{
    const QString pwned = base.filePath("pwned");
    // In each case something else is wrong with what root is given, and each must end with the old
    // bundle untouched.
    const struct {
        const char *what;
        std::function<void(const Folders &)> change;
        bool newBundleStays; // at its place, as it was
    } cases[] = {
        { "another helper",
            [&](const Folders &f) {
                writeExecutable(f.root + "/helper", "#!/bin/sh\ntouch " + QFile::encodeName(pwned) + "\n");
            },
            true },
        { "a new bundle of another user's",
            [](const Folders &f) {
                ASSERT_EQ(::lchown(QFile::encodeName(f.newBundle).constData(), otherUser, otherUser), 0);
            },
            true },
        { "a link to a folder instead of the new bundle",
            [](const Folders &f) {
                ASSERT_TRUE(QDir().rename(f.newBundle, f.root + "/elsewhere"));
                ASSERT_TRUE(QFile::link(f.root + "/elsewhere", f.newBundle));
            },
            true },
        // Found once the new bundle was taken, so it goes, with nothing of root's left behind.
        { "a FIFO inside the new bundle",
            [](const Folders &f) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(f.newBundle + "/fifo").constData(), 0644), 0);
            },
            false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Folders f = foldersIn(c.what);
        // The helper is a copy of the one built here and lies in the new bundle, so its digest
        // fits. The first case instead puts a script at the folder's top, which then takes its
        // place.
        QString helper = f.newBundle + "/parlora-swap";
        ASSERT_TRUE(QFile::copy(PARLORA_SWAP_HELPER, helper));
        // An ASSERT inside the lambda leaves only the lambda; this wrapper makes it end the test
        // too.
        ASSERT_NO_FATAL_FAILURE(c.change(f));
        if (QFileInfo::exists(f.root + "/helper"))
            helper = f.root + "/helper";

        const FinishedProcess ran = runCommand(helper, f);
        // Exactly 1, so that a shell that could not find the command, which gives 127, does not
        // pass for a refusal.
        EXPECT_EQ(ran.exitCode, 1) << ran.transcript();
        EXPECT_FALSE(QFileInfo::exists(pwned)) << "root ran the other helper";
        EXPECT_EQ(contentOf(f.bundle, "parlora"), "#!/bin/sh\necho old\n");
        // The check follows links, so in the link's case it also shows that the folder behind the
        // link is still there.
        EXPECT_EQ(QFileInfo::exists(f.newBundle), c.newBundleStays);
        EXPECT_FALSE(namesIn(f.root).join(' ').contains(".parlora-update")) << "root's work folder is gone";
    }
}

TEST_F(AdminSwapTest, APathThatIsNotUtf8GivesNoCommandRatherThanAnotherPath)
{
    // In UTF-8 the byte 0xe9 starts a sequence of three bytes, and here the other two are missing.
    // Put into text, the byte would become a replacement character, and the path would name
    // something else.
    EXPECT_EQ(shellQuoted("/opt/caf\xe9"), std::nullopt);
    // The helper, the digest and the new bundle are well formed here, so the bad byte in the last
    // two paths is all that can be refused.
    EXPECT_EQ(adminSwapCommand({ "/h", QByteArray(64, 'a'), "/n", "/opt/caf\xe9/parlora", "/opt/caf\xe9/w", 1000 }),
        std::nullopt);
    // The same letter in proper UTF-8 goes through unchanged, inside single quotes.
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
    // The two awkward names stand for the two dangers: "it's" would end a quote, and "$HOME and
    // `id`" would be expanded.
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
        // The way of asking is part of the folder's name because two cases share the name "plain".
        const QString root = base.filePath(QString(c.how) + ' ' + c.name);
        const QString apps = root + "/apps";
        const QString bundle = apps + "/parlora";
        const QString temporary = root + "/tmp";
        ASSERT_NO_FATAL_FAILURE(makeBundleFolder(bundle, "old"));
        ASSERT_TRUE(QDir().mkpath(temporary));
        // As /tmp is: everybody may create entries, and the sticky bit keeps users from removing
        // each other's.
        ASSERT_EQ(::chmod(QFile::encodeName(temporary).constData(), 01777), 0);
        // All three belong to root and are closed to writing by others, so the unprivileged user
        // cannot swap the bundle without the administrator step.
        for (const QString &folder : { root, apps, bundle })
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Staging then happens in this case's own folder, where leftovers can be looked for
        // afterwards.
        environment.insert("TMPDIR", temporary);
        // A sanitizer's leak check reads its own process, which it may not once it changed user.
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        const FinishedProcess ran = runToTheEnd(INSTALL_PROBE, { c.how, bundle, package }, environment);
        EXPECT_EQ(ran.out.trimmed(), c.outcome) << ran.transcript();

        const bool installed = std::string_view(c.outcome) == "installed";
        // lib/private comes with the package and only-in-old with the old bundle, so one file is
        // enough to tell which bundle is there.
        EXPECT_TRUE(QFileInfo::exists(bundle + (installed ? "/lib/private" : "/only-in-old")));
        if (installed) {
            const struct stat privateFile = statOf(bundle + "/lib/private");
            EXPECT_EQ(privateFile.st_uid, 0u) << "given to root";
            // A file only its owner could read stays that way when the owner becomes root.
            EXPECT_EQ(privateFile.st_mode & 0777, 0600u);
            EXPECT_EQ(statOf(bundle + "/notes").st_mode & 0777, 0644u) << "group and others lost write";
        }
        // Holds after the failed case as well: whatever happened, only the bundle remains in its
        // folder.
        EXPECT_EQ(namesIn(apps), QStringList { "parlora" });
        EXPECT_EQ(namesIn(temporary), QStringList {}) << "no staging folder is left";
    }
}

// An unprivileged user's installation whose password prompt waits while another process of that
// user's changes what root is about to act on: the helper, or the new bundle's folder, which it
// turns into a link to a folder of root's holding a genuine helper and a file anyone may write.
TEST_F(AdminSwapTest, WhatTheUserChangesDuringThePromptIsNeitherRunNorFollowedByRoot)
{
    ASSERT_EQ(::geteuid(), 0u) << "needs root to act as another user and to own the bundle's folder";
    const QString package = base.filePath("package.tar.gz");
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bundlePackage("parlora", "new"));
    }
    const QString pwned = base.filePath("pwned");
    // Shared with the last case below, whose change is given only the staging folder and root's
    // folder but has to find the bundle.
    const auto bundleOf = [&](const QString &what) { return base.filePath(what) + "/apps/parlora"; };
    const struct {
        const char *what;
        // Given the new bundle's staging folder and a folder of root's.
        std::function<void(const QString &, const QString &)> change;
        // Empty where the bundle itself was taken away, which leaves its contents unchecked.
        const char *installed; // the bundle at the bundle path afterwards
    } cases[] = {
        { "nothing changed", [](const QString &, const QString &) {}, "new" },
        { "the helper replaced",
            [&](const QString &staged, const QString &) {
                const QString helper = staged + "/parlora-swap";
                ASSERT_TRUE(QFile::remove(helper));
                writeExecutable(helper, "#!/bin/sh\ntouch " + QFile::encodeName(pwned) + "\necho swapped\n");
                // The test makes the change as root, so the file is handed to the user whose
                // process it stands for.
                ASSERT_EQ(::chown(QFile::encodeName(helper).constData(), otherUser, otherUser), 0);
            },
            "old" },
        { "the folder replaced by a link",
            [](const QString &staged, const QString &roots) {
                // The staged bundle stays beside the link under another name. The lchown below
                // changes the owner of the link alone and leaves root's folder as it was.
                ASSERT_TRUE(QDir().rename(staged, staged + ".kept"));
                ASSERT_TRUE(QFile::link(roots, staged));
                ASSERT_EQ(::lchown(QFile::encodeName(staged).constData(), otherUser, otherUser), 0);
            },
            "old" },
        // The step then fails once the new bundle is root's.
        { "the bundle taken away",
            [&](const QString &, const QString &) {
                // Moves the installed bundle, not the staged one, so the swap has nothing left to
                // exchange.
                ASSERT_TRUE(QDir().rename(bundleOf("the bundle taken away"), pwned + ".bundle"));
            },
            "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = base.filePath(c.what);
        const QString apps = root + "/apps";
        const QString bundle = bundleOf(c.what);
        const QString temporary = root + "/tmp";
        const QString roots = root + "/roots";
        const QString launcher = root + "/launcher";
        ASSERT_NO_FATAL_FAILURE(makeBundleFolder(bundle, "old"));
        ASSERT_NO_FATAL_FAILURE(makeBundleFolder(roots, "roots"));
        // The helper behind the link has the right digest, so the digest alone would not stop root
        // here.
        ASSERT_TRUE(QFile::copy(PARLORA_SWAP_HELPER, roots + "/parlora-swap"));
        // Taking write from group and others, as the step does with a new bundle, would turn this
        // 0666 into 0644 and show that root had followed the link.
        ASSERT_EQ(::chmod(QFile::encodeName(roots + "/only-in-roots").constData(), 0666), 0);
        ASSERT_TRUE(QDir().mkpath(temporary) && QDir().mkpath(launcher));
        ASSERT_EQ(::chmod(QFile::encodeName(temporary).constData(), 01777), 0);
        for (const QString &folder : { root, apps, bundle, roots, launcher })
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        // Set-user-ID root, as pkexec is installed.
        ASSERT_TRUE(QFile::copy(PKEXEC_STAND_IN, launcher + "/pkexec"));
        ASSERT_EQ(::chmod(QFile::encodeName(launcher + "/pkexec").constData(), 04755), 0);

        // Started without waiting for its end, because the test has to act while the installation
        // stands at the prompt.
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", temporary);
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(INSTALL_PROBE, { launcher + "/pkexec", bundle, package });
        // Once this file exists the new bundle has been staged, and root has not yet acted on it.
        // An earlier change could find no staging folder.
        ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(launcher + "/at-prompt"); })) << "no password prompt";

        // The folder is found by its prefix. There must be exactly one, as the temporary folder
        // belongs to this case alone.
        const QStringList staged = QDir(temporary).entryList({ "parlora-update-new-*" }, QDir::Dirs);
        ASSERT_EQ(staged.size(), 1);
        ASSERT_NO_FATAL_FAILURE(c.change(temporary + '/' + staged[0], roots));
        // Written only after the change, so that root meets the changed state. The write must
        // report all four bytes of "yes" and its line break.
        QFile answer(launcher + "/answer");
        ASSERT_TRUE(answer.open(QIODevice::WriteOnly) && answer.write("yes\n") == 4);
        // Closing sends the buffered bytes to the file; without it the prompt could wait for an
        // answer that is still in memory.
        answer.close();
        ASSERT_TRUE(probe.waitForFinished(60'000));
        const QString printed = QString::fromUtf8(probe.readAll());

        EXPECT_FALSE(QFileInfo::exists(pwned)) << "root ran the user's helper";
        EXPECT_EQ(statOf(roots + "/only-in-roots").st_mode & 0777, 0666u) << "root followed the link";
        // Just what was put there above: root neither added nor removed anything behind the link.
        EXPECT_EQ(namesIn(roots), (QStringList { ".parlora-bundle", "only-in-roots", "parlora", "parlora-swap" }));
        // Whole: the old bundle, or the new one given to root.
        EXPECT_FALSE(QFileInfo(bundle).isSymLink());
        const std::string_view installed = c.installed;
        if (!installed.empty()) {
            EXPECT_EQ(contentOf(bundle, "parlora"), "#!/bin/sh\necho " + QByteArray(c.installed) + "\n")
                << printed.toStdString();
            EXPECT_EQ(namesIn(apps), QStringList { "parlora" }) << "nothing is left beside the bundle";
        }
        if (installed == "new") {
            // The first list holds root's entries and the second holds them all, so they are equal
            // only if nothing in the bundle still belongs to the user.
            EXPECT_EQ(entriesBelow(bundle, true), entriesBelow(bundle)) << "all given to root";
        }
        if (installed == "old") {
            EXPECT_TRUE(QFileInfo::exists(bundle + "/only-in-old"));
        }
        // What belongs to the user may remain, such as the staged bundle that was renamed; only
        // root's entries count, as the user could not remove those.
        EXPECT_EQ(entriesBelow(temporary, true), QStringList {}) << "nothing of root's is left in the temporary folder";
    }
}

} // namespace
