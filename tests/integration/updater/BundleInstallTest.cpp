// Installing update packages over bundles in real folders, as root.
#include "src/updater/install/BundleInstall.h"

#include "src/updater/install/Staging.h"
#include "tests/integration/install/FinishedProcess.h"
#include "tests/integration/updater/Package.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include <sys/stat.h>

using namespace parlora;
using namespace parlora::test;
using namespace parlora::platform;
using namespace parlora::updater;
using Kind = PackageEntry::Kind;

namespace {

// The updater's warnings while it lives.
class UpdaterWarnings
{
public:
    // Starts every instance with an empty list, because the list is static and outlives the
    // object. Two instances alive at once would share it, and the second would wipe what the first
    // had collected.
    UpdaterWarnings()
    {
        seen().clear();
        QLoggingCategory::setFilterRules("parlora.updater.warning=true");
        // The lambda captures nothing, since qInstallMessageHandler takes a plain function
        // pointer; that is why the texts go to a static list and not to a member. The handler does
        // not forward to m_previous, so other categories and message types are not printed while
        // the object lives.
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (type == QtWarningMsg && std::string_view(context.category) == "parlora.updater")
                seen().append(text);
        });
    }
    ~UpdaterWarnings()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules({});
    }
    static QStringList &seen()
    {
        static QStringList warnings;
        return warnings;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

// Gives the whole st_mode, file type included, so callers mask it with 07777 before comparing
// permissions. lstat looks at a symbolic link itself and not at its target. A path that cannot be
// read gives 0, which fails each of the mode checks below.
mode_t modeOf(const QString &path)
{
    struct stat info {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// Gives each test a fresh base folder with an old bundle in apps/ and TMPDIR pointing to tmp/
// beside it, so both start on the same device unless a test mounts something over them.
class BundleInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        ASSERT_TRUE(QDir().mkpath(temporary));
        setTemporaryFolder(temporary);
        ASSERT_NO_FATAL_FAILURE(makeBundleFolder(bundle, "old"));
    }

    // Runs even when SetUp or the test body stopped at a fatal assertion. The mounts have to go
    // before the member `base` is destroyed, because a folder that is still a mount point cannot
    // be removed.
    void TearDown() override
    {
        qputenv("TMPDIR", savedTemporary);
        // Inner mounts first.
        std::for_each(mounts.rbegin(), mounts.rend(), [](const QString &mount) { runToTheEnd("umount", { mount }); });
    }

    void setTemporaryFolder(const QString &folder) { qputenv("TMPDIR", QFile::encodeName(folder)); }

    // A small file system of its own at `folder`, on another device than everything else.
    void mountTmpfs(const QString &folder)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        const FinishedProcess mounted
            = runToTheEnd("mount", { "-t", "tmpfs", "-o", "size=8m", "parlora-test", folder });
        ASSERT_EQ(mounted.exitCode, 0) << mounted.transcript();
        // Recorded only after the mount succeeded, so TearDown does not try to unmount a plain
        // folder.
        mounts.append(folder);
    }

    void expectNewBundleAt(const QString &folder)
    {
        EXPECT_EQ(contentOf(folder, "parlora"), "#!/bin/sh\necho new\n");
        // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: a
        // regular file with st_mode 0100755 compares as 0755.
        EXPECT_EQ(modeOf(folder + "/parlora") & 07777, 0755u);
        EXPECT_EQ(modeOf(folder + "/lib") & 07777, 0750u);
        EXPECT_EQ(contentOf(folder, "lib/private"), "private new");
        EXPECT_EQ(modeOf(folder + "/lib/private") & 07777, 0600u);
        // symLinkTarget returns an absolute path, so a link that still pointed into the staging
        // folder would fail here.
        EXPECT_EQ(QFileInfo(folder + "/current").symLinkTarget(), folder + "/lib/private");
        EXPECT_EQ(modeOf(folder) & 07777, 0755u);
        EXPECT_FALSE(QFileInfo::exists(folder + "/only-in-old")) << "nothing of the old bundle is left in it";
    }

    // Checks one file with the old content, one that the new bundle lacks and one folder that the
    // old bundle lacks, so a half-replaced bundle fails too.
    void expectOldBundleAt(const QString &folder)
    {
        EXPECT_EQ(contentOf(folder, "parlora"), "#!/bin/sh\necho old\n");
        EXPECT_TRUE(QFileInfo::exists(folder + "/only-in-old"));
        EXPECT_FALSE(QFileInfo::exists(folder + "/lib"));
    }

    // Has to stay the first member: the paths below are initialized from it in order of
    // declaration. savedTemporary is likewise read during construction, before SetUp changes
    // TMPDIR.
    QTemporaryDir base;
    const QString temporary = base.filePath("tmp");
    const QString apps = base.filePath("apps");
    const QString bundle = apps + "/parlora";
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    QStringList mounts;
};

TEST_F(BundleInstallTest, TheNewBundleTakesThePlaceOfTheOldWhateverItsTopFolderIsCalled)
{
    // The second name differs from the bundle's folder name, so the installed path must come from
    // the `bundle` argument and not from the package.
    for (const QByteArray top : { "parlora", "Parlora-0.3.0" }) {
        SCOPED_TRACE(top.toStdString());
        const auto installed = installBundle(bundle, bundlePackage(top, "new"));
        ASSERT_TRUE(installed) << installed.error().toStdString();
        expectNewBundleAt(bundle);
        EXPECT_EQ(namesIn(apps), QStringList { "parlora" });
        EXPECT_EQ(namesIn(temporary), QStringList {}) << "no staging folder is left";

        // Back to an old bundle for the next round.
        QDir(bundle).removeRecursively();
        // Without this the second round would start from the new bundle of the first, and its
        // checks could pass with nothing installed.
        ASSERT_NO_FATAL_FAILURE(makeBundleFolder(bundle, "old"));
    }
}

TEST_F(BundleInstallTest, EntriesThatWouldLandOutsideTheBundleOrAreDevicesAreSkippedAndLogged)
{
    const QString outside = base.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    QFile victim(outside + "/victim");
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly) && victim.write("untouched") > 0);
    victim.close();
    const QByteArray absolute = QFile::encodeName(outside) + "/absolute";

    // Every case expects exactly one warning, also the two that have two entries. The climbing
    // paths are counted from a staging folder directly inside tmp/: in the first, "parlora/.."
    // cancels out and "../../outside/climbed" leads to outside/ in the base folder; in the second,
    // one step up remains and leads to tmp/outside, which the check of the temporary folder would
    // show.
    const struct {
        const char *what;
        std::vector<PackageEntry> entries;
    } cases[] = {
        { "parent steps", { { "parlora/../../../outside/climbed", Kind::File, 0644, "x" } } },
        { "parent steps inside the path", { { "parlora/lib/../../../outside/climbed", Kind::File, 0644, "x" } } },
        { "an absolute path", { { absolute, Kind::File, 0644, "x" } } },
        { "a path through a symbolic link",
            { { "parlora/out", Kind::Symlink, 0777, QFile::encodeName(outside) },
                { "parlora/out/through-link", Kind::File, 0644, "x" } } },
        { "a hard link through a symbolic link",
            { { "parlora/out", Kind::Symlink, 0777, QFile::encodeName(outside) },
                { "parlora/linked", Kind::Hardlink, 0644, "parlora/out/victim" } } },
        { "a hard link climbing out", { { "parlora/linked", Kind::Hardlink, 0644, "parlora/../../outside/victim" } } },
        { "a device node", { { "parlora/null", Kind::CharDevice, 0666, {} } } },
        { "a FIFO", { { "parlora/fifo", Kind::Fifo, 0666, {} } } },
        { "a file beside the top folder", { { "stray", Kind::File, 0644, "x" } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PackageEntry> entries { { "parlora/", Kind::Folder, 0755, {} } };
        entries.insert(entries.end(), c.entries.begin(), c.entries.end());
        entries.push_back({ "parlora/parlora", Kind::File, 0755, "after" });
        // Made anew in each round, so the count below covers this package alone. The bundle is not
        // reset: each round installs over what the round before left.
        UpdaterWarnings warnings;

        const auto installed = installBundle(bundle, makePackage(entries));
        ASSERT_TRUE(installed) << installed.error().toStdString();
        EXPECT_EQ(contentOf(bundle, "parlora"), "after") << "the entries after it are unpacked";
        EXPECT_EQ(namesIn(outside), QStringList { "victim" });
        EXPECT_EQ(contentOf(outside, "victim"), "untouched");
        // Compares the full listing, so an entry that landed directly in the base folder under
        // whatever name is noticed.
        EXPECT_EQ(namesIn(base.path()), (QStringList { "apps", "outside", "tmp" }));
        EXPECT_EQ(namesIn(temporary), QStringList {});
        for (const char *name : { "null", "fifo", "linked", "stray", "climbed" })
            EXPECT_FALSE(QFileInfo::exists(bundle + '/' + name)) << name;
        EXPECT_EQ(warnings.seen().filter("not unpacking").size(), 1) << warnings.seen().join('\n').toStdString();
    }
}

TEST_F(BundleInstallTest, WithTheTemporaryFolderOnAnotherDeviceItStagesBesideTheBundle)
{
    const QString volume = base.filePath("volume");
    ASSERT_NO_FATAL_FAILURE(mountTmpfs(temporary));
    // Now the base folder, the temporary folder and the volume are three devices. A rename or
    // exchange cannot cross devices, so the new bundle has to be staged on the volume itself.
    ASSERT_NO_FATAL_FAILURE(mountTmpfs(volume));
    const QString onVolume = volume + "/apps/parlora";
    ASSERT_NO_FATAL_FAILURE(makeBundleFolder(onVolume, "old"));

    QByteArray stagedIn;
    InstallSteps steps;
    // Wraps the real exchange to note where the staged bundle lies at that moment; afterwards the
    // staging folder is gone and could not be inspected.
    steps.exchange = [&](const QByteArray &from, const QByteArray &to) {
        stagedIn = parentFolder(from);
        return exchangePaths(from, to);
    };
    const auto installed = installBundle(onVolume, bundlePackage("parlora", "new"), steps);
    ASSERT_TRUE(installed) << installed.error().toStdString();
    EXPECT_EQ(QFile::decodeName(stagedIn), volume + "/apps");
    expectNewBundleAt(onVolume);
    EXPECT_EQ(namesIn(volume + "/apps"), QStringList { "parlora" });
}

TEST_F(BundleInstallTest, WithNoStagingPlaceOnTheBundlesDeviceNothingIsWritten)
{
    // The bundle is a mount point of its own: its folder and the temporary folder lie elsewhere.
    ASSERT_NO_FATAL_FAILURE(mountTmpfs(temporary));
    QDir(bundle).removeRecursively();
    // The old bundle from SetUp is removed first, as the mount would only hide it. With the bundle
    // on its own tmpfs, neither the temporary folder nor apps/ shares its device.
    ASSERT_NO_FATAL_FAILURE(mountTmpfs(bundle));
    ASSERT_NO_FATAL_FAILURE(makeBundleFolder(bundle, "old"));

    const auto installed = installBundle(bundle, bundlePackage("parlora", "new"));
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), "temp directory is not on the same mount point as the app");
    expectOldBundleAt(bundle);
    EXPECT_EQ(namesIn(apps), QStringList { "parlora" });
    EXPECT_EQ(namesIn(temporary), QStringList {});
}

TEST_F(BundleInstallTest, AMissingBundleOrABrokenPackageFailsAndLeavesEverythingAsItWas)
{
    const QByteArray package = bundlePackage("parlora", "new");
    // Only the start of the text is compared, because the unpacking failures go on with details.
    // Half a package still begins as valid gzip and breaks off midway, while the last case fails
    // at its first bytes. No reset is needed between rounds, since a failed installation must
    // leave the old bundle intact.
    const struct {
        const char *what;
        QString bundlePath;
        QByteArray package;
        QString textStart;
    } cases[] = {
        { "no bundle", apps + "/missing", package, systemError(ENOENT) },
        { "a truncated package", bundle, package.left(package.size() / 2), "Failed to unpack the update: " },
        { "bytes that are no gzip", bundle, QByteArray("not a package at all"), "Failed to unpack the update: " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto installed = installBundle(c.bundlePath, c.package);
        ASSERT_FALSE(installed);
        EXPECT_TRUE(installed.error().startsWith(c.textStart)) << installed.error().toStdString();
        expectOldBundleAt(bundle);
        EXPECT_EQ(namesIn(apps), QStringList { "parlora" });
        EXPECT_EQ(namesIn(temporary), QStringList {});
    }
}

TEST_F(BundleInstallTest, WhenTheSwapIsNotSupportedTheBundlesAreMovedAndAFailedMoveIsPutBack)
{
    InstallSteps steps;
    // The step returns 0 or an errno value. EINVAL stands for a file system without the exchange
    // operation and makes the installation fall back to two renames: the old bundle aside, then
    // the new one into place.
    steps.exchange = [](const QByteArray &, const QByteArray &) { return EINVAL; };
    const auto moved = installBundle(bundle, bundlePackage("parlora", "new"), steps);
    ASSERT_TRUE(moved) << moved.error().toStdString();
    expectNewBundleAt(bundle);
    EXPECT_EQ(namesIn(temporary), QStringList {});

    // The new bundle vanishes before the move, so the second rename fails.
    const QString away = base.filePath("away");
    // Moves the staged bundle away and then reports EINVAL, so the fallback starts: the old bundle
    // goes aside, the rename of the new one finds no source and gives ENOENT, and the old one must
    // return. If the move made here fails, its own errno is returned instead.
    steps.exchange = [&](const QByteArray &from, const QByteArray &) {
        return std::rename(from.constData(), QFile::encodeName(away).constData()) == 0 ? EINVAL : errno;
    };
    ASSERT_TRUE(QDir(bundle).removeRecursively());
    ASSERT_NO_FATAL_FAILURE(makeBundleFolder(bundle, "old"));
    const auto putBack = installBundle(bundle, bundlePackage("parlora", "new"), steps);
    ASSERT_FALSE(putBack);
    EXPECT_EQ(putBack.error(), systemError(ENOENT));
    expectOldBundleAt(bundle);
    EXPECT_EQ(namesIn(apps), QStringList { "parlora" });
    EXPECT_EQ(namesIn(temporary), QStringList {});
    QDir(away).removeRecursively();
}

TEST_F(BundleInstallTest, ABundleThatCannotBeRenamedAtAllStaysWhereItIs)
{
    // On an overlay, a folder of the lower layer cannot be renamed without redirects: no swap
    // and no move.
    const QString layers = base.filePath("layers");
    const QString merged = base.filePath("merged");
    // On a tmpfs of their own: an overlay's upper layer cannot be an overlay itself, as /tmp is in
    // many containers.
    ASSERT_NO_FATAL_FAILURE(mountTmpfs(layers));
    // Filled before the overlay is mounted, so that the bundle belongs to the lower layer. In the
    // upper layer it could be renamed normally.
    ASSERT_NO_FATAL_FAILURE(makeBundleFolder(layers + "/lower/apps/parlora", "old"));
    for (const QString &folder : { layers + "/upper", layers + "/work", merged })
        ASSERT_TRUE(QDir().mkpath(folder));
    // An overlay needs its upper and work folders on one file system, which the tmpfs at `layers`
    // provides. With redirect_dir=off, renaming a folder of the lower layer gives EXDEV, the error
    // expected below.
    const FinishedProcess mounted = runToTheEnd("mount",
        { "-t", "overlay", "parlora-test", "-o",
            QString("redirect_dir=off,lowerdir=%1/lower,upperdir=%1/upper,workdir=%1/work").arg(layers), merged });
    ASSERT_EQ(mounted.exitCode, 0) << mounted.transcript();
    // Appended after `layers`, so TearDown unmounts the overlay first; the tmpfs stays busy as
    // long as the overlay uses it.
    mounts.append(merged);

    const auto installed = installBundle(merged + "/apps/parlora", bundlePackage("parlora", "new"));
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), systemError(EXDEV));
    expectOldBundleAt(merged + "/apps/parlora");
    EXPECT_EQ(namesIn(merged + "/apps"), QStringList { "parlora" });
}

TEST_F(BundleInstallTest, AnOldBundleThatWasNotPutBackIsLeftUnderAPlaceTheTextNames)
{
    const QString home = base.filePath("home");
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    // A guard and not a last statement, because a failing ASSERT returns from the test early and
    // later tests would otherwise run with this HOME.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", savedHome); });
    const QString previous = "parlora (previous version)";

    // As an administrator command that moved the old bundle away and failed to bring it back.
    QByteArray leftIn;
    InstallSteps steps;
    steps.exchange = [](const QByteArray &, const QByteArray &) { return EACCES; };
    // Reached because the exchange reports EACCES. It finds the old-bundle folder by the "old" in
    // its name, moves the bundle into it as current_app and fails, so the bundle path is left
    // empty. leftIn keeps that place for the last case.
    steps.asAdministrator = [&](const QByteArray &, const Cancelled &) -> Result<Done, QString> {
        const QByteArray staged = QFile::encodeName(temporary + '/' + namesIn(temporary).filter("old").value(0));
        leftIn = staged + "/current_app";
        std::rename(QFile::encodeName(bundle).constData(), leftIn.constData());
        return err(QStringLiteral("refused"));
    };
    // The places are tried in this order: beside the bundle, the home folder, the old-bundle
    // folder. Each case blocks one more of them, so the next has to be used.
    const struct {
        const char *what;
        QStringList taken; // folders that already hold the previous-version name
        QString expectedPlace; // empty: the old-bundle folder
    } cases[] = {
        { "beside the bundle", {}, apps + '/' + previous },
        { "in the home folder", { apps }, home + '/' + previous },
        { "in the old-bundle folder", { apps, home }, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(makeBundleFolder(bundle, "old"));
        // The blocking folders are empty, and a plain rename onto an empty folder succeeds on
        // Linux. The installation therefore has to treat a name that merely exists as taken.
        for (const QString &folder : c.taken)
            ASSERT_TRUE(QDir(folder).mkpath(previous));

        const auto installed = installBundle(bundle, bundlePackage("parlora", "new"), steps);
        ASSERT_FALSE(installed);
        const QString place = c.expectedPlace.isEmpty() ? QFile::decodeName(leftIn) : c.expectedPlace;
        EXPECT_EQ(installed.error(),
            "failed to install the update and to restore the previous app, which was left at " + place);
        expectOldBundleAt(place);
        // In the last case the old-bundle folder must survive, as it holds the only copy of the
        // previous app; in the others no staging folder may remain.
        EXPECT_EQ(namesIn(temporary).size(), c.expectedPlace.isEmpty() ? 1 : 0);

        // Frees the name in both places, so that only `taken` decides what is blocked in the next
        // round.
        for (const QString &folder : { apps, home })
            QDir(folder + '/' + previous).removeRecursively();
        // A leftover folder with "old" in its name could be picked by asAdministrator in a later
        // round and would upset the count of names.
        for (const QString &name : namesIn(temporary))
            QDir(temporary + '/' + name).removeRecursively();
    }
}

} // namespace
