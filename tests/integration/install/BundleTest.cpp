// The tarball that scripts/package.sh makes, unpacked into a folder that has nothing to do with the
// build, run on the test desktop against the reference service.
#include "base/BuildConfig.h"
#include "tests/e2e/AccessibilityBus.h"
#include "tests/e2e/EndToEndFixture.h"
#include "tests/integration/install/FinishedProcess.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QFileInfo>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace parlora;
using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

// Packages and unpacks once for the suite, into two temporary folders that live until the suite
// ends. The tests share the unpacked files, while the app and the service are started anew by the
// tests that need them.
class Bundle : public EndToEndFixture
{
protected:
    static void SetUpTestSuite()
    {
        packages = std::make_unique<QTemporaryDir>();
        elsewhere = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(packages->isValid() && elsewhere->isValid());
        // The script takes the build folder and the folder to leave the tarball in.
        const FinishedProcess packaged = runToTheEnd(PACKAGE_SCRIPT, { PARLORA_BUILD_DIR, packages->path() });
        ASSERT_EQ(packaged.exitCode, 0) << packaged.transcript();
        // Must match the name the script chooses: version 1.2.3 on x86_64 would be
        // parlora-1.2.3-linux-x86_64.tar.gz.
        tarball = packages->filePath(QStringLiteral("parlora-%1-linux-%2.tar.gz")
                                         .arg(QString::fromUtf8(build::version), QSysInfo::currentCpuArchitecture()));
        const FinishedProcess unpacked = runToTheEnd("tar", { "-xzf", tarball, "-C", elsewhere->path() });
        ASSERT_EQ(unpacked.exitCode, 0) << unpacked.transcript();
        // Links in the temporary path are resolved, because the login entry is later compared with
        // this text. The result is empty when the file does not exist, which the tests can check.
        unpackedExecutable = QFileInfo(elsewhere->filePath("parlora/parlora")).canonicalFilePath();
    }

    static void TearDownTestSuite()
    {
        packages.reset();
        elsewhere.reset();
    }

    // Runs after a failed assertion too, so no process outlives its test. The app ends first,
    // while its service is still there.
    void TearDown() override
    {
        app.finish();
        service.finish();
    }

    // Presses Tab until the focus is on the control `role` named `name`.
    bool tabTo(const QString &role, const QString &name)
    {
        // Empty at first, so whatever has the focus when the search begins is looked at before any
        // key is pressed.
        QString focusedBefore;
        for (int presses = 0; presses < 40; ++presses) {
            std::optional<AccessibleNode> focused;
            // The focus moves some time after the key press, so the tree is read again until it
            // shows another control. Two neighbours with the same description would look like no
            // move and end the search with false.
            const bool read = waitUntil([&] {
                const auto tree = bus.treeOf(app.pid());
                focused = tree ? tree->focused() : std::nullopt;
                return focused && focused->described() != focusedBefore;
            });
            if (!read)
                return false;
            if (focused->role == role && focused->name == name)
                return true;
            focusedBefore = focused->described();
            xdotool({ "key", "Tab" });
        }
        // Forty controls were visited without a match; the limit stops a search that goes round
        // the window for ever.
        return false;
    }

    static inline std::unique_ptr<QTemporaryDir> packages;
    static inline std::unique_ptr<QTemporaryDir> elsewhere;
    static inline QString tarball;
    static inline QString unpackedExecutable;
    AccessibilityBus bus;
};

TEST_F(Bundle, TheTarballHoldsOneFolderNamedParloraWithTheExecutablesTheSwapHelperAndTheBundleMarker)
{
    const FinishedProcess listed = runToTheEnd("tar", { "-tzf", tarball });
    ASSERT_EQ(listed.exitCode, 0) << listed.transcript();
    QStringList entries = listed.out.split('\n', Qt::SkipEmptyParts);
    // The archive's order does not matter, but the expected list is written in sorted order, so
    // the marker's name has to sort before `parlora`.
    entries.sort();
    EXPECT_EQ(entries,
        QStringList({ "parlora/", "parlora/" + QString::fromUtf8(build::bundleMarker), "parlora/parlora",
            "parlora/parlora-service", "parlora/parlora-swap" }));
}

TEST_F(Bundle, UnpackedElsewhereItStartsShowsItsWindowAndItsLoginEntryStartsTheUnpackedExecutable)
{
    ASSERT_FALSE(unpackedExecutable.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startService());
    // Signed in, so that the record screen with its launch-at-login switch shows.
    WatchedProcess signInTool { environment() };
    ASSERT_TRUE(signInTool.start(
        PARLORA_DEV_SIGNIN_EXECUTABLE, { "--base-url", serviceUrl, "--password-file", home.filePath("password") }));
    ASSERT_TRUE(waitUntil([&] { return !signInTool.isRunning(); }, 30s)) << signInTool.transcript();
    // Comes before the app, which is started with the environment this bus provides.
    ASSERT_TRUE(bus.start()) << bus.transcript();
    ASSERT_NO_FATAL_FAILURE(startApp(bus.clientEnvironment(), unpackedExecutable));

    const QString launchAtLogin = QStringLiteral("Start Parlora when I sign in");
    ASSERT_TRUE(tabTo("check box", launchAtLogin)) << app.transcript();
    // Space toggles the check box that tabTo has just focused.
    ASSERT_TRUE(xdotool({ "key", "space" }));
    const QString entry = home.filePath("config/autostart/" + QString::fromUtf8(build::productName) + ".desktop");
    // The app writes the entry in its own time after the key press.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(entry); })) << app.transcript();
    // Compared by whole lines, so a longer path that merely starts with this one does not pass.
    EXPECT_TRUE(readFile(entry).split('\n').contains("Exec=" + unpackedExecutable)) << readFile(entry).toStdString();
}

TEST_F(Bundle, HelpAndAnUnknownOptionLeaveTheRunningCopyAloneWhileAPlainLaunchHandsOver)
{
    ASSERT_NO_FATAL_FAILURE(startApp({}, unpackedExecutable));
    // The fixture's environment with the display taken out, so these launches must finish without
    // opening a window.
    const QProcessEnvironment later = withoutDisplay(environment());
    EXPECT_EQ(runToTheEnd(unpackedExecutable, { "--help" }, later).exitCode, 0);
    EXPECT_EQ(runToTheEnd(unpackedExecutable, { "--bogus" }, later).exitCode, 2);

    // Served in the order they came: once the plain launch is, the two before it would have been.
    const FinishedProcess plain = runToTheEnd(unpackedExecutable, {}, later);
    EXPECT_TRUE(plain.normalExit && plain.exitCode == 0) << plain.transcript();
    const QString handedOver = QStringLiteral("a later launch asks for the main window");
    ASSERT_TRUE(app.waitForLine(handedOver)) << app.transcript();
    // Had --help or --bogus also been passed on to the running copy, there would be more than one
    // such line.
    EXPECT_EQ(app.lines().filter(handedOver).size(), 1) << app.transcript();
}

} // namespace
