// `cmake --install` into a temporary prefix, as a packager or a user runs it, and what the desktop's
// own tools make of what it put there.
#include "base/BuildConfig.h"
#include "tests/integration/install/FinishedProcess.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace parlora;
using namespace parlora::test;

namespace {

// The launcher entry, the metainfo and the icons are all named after this, so the paths below are
// built from it.
const QString appId = QString::fromUtf8(build::applicationId);

// A file that cannot be opened reads as empty, so a test looking for a line in it fails with the
// line missing.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Installs once for the suite. The tests only read the result or run the installed programs, so
// their order does not matter.
class InstalledFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder->isValid());
        // A space, so that the launcher entry must quote the path it names.
        prefix = folder->filePath("any prefix");
        const FinishedProcess installed
            = runToTheEnd(CMAKE_COMMAND, { "--install", PARLORA_BUILD_DIR, "--prefix", prefix });
        // A failure here is fatal, as the tests have nothing to look at without the installed
        // tree.
        ASSERT_TRUE(installed.normalExit && installed.exitCode == 0) << installed.transcript();
    }

    // Deleting the folder object removes the whole installed tree with it.
    static void TearDownTestSuite() { folder.reset(); }

    static QString installed(const QString &path) { return prefix + '/' + path; }
    static QString launcherEntry() { return installed("share/applications/" + appId + ".desktop"); }
    static QString metainfo() { return installed("share/metainfo/" + appId + ".metainfo.xml"); }
    static QString executable() { return installed("bin/parlora"); }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline QString prefix;
};

TEST_F(InstalledFiles, TheDesktopsValidatorsAcceptTheLauncherEntryAndTheMetainfo)
{
    const FinishedProcess entry = runToTheEnd("desktop-file-validate", { launcherEntry() });
    // The validator can print warnings and still exit with 0, so its output must be empty as well.
    EXPECT_TRUE(entry.exitCode == 0 && entry.out.isEmpty()) << entry.transcript();
    // Without the network the links in the metainfo are not followed, and the result does not
    // depend on a connection.
    const FinishedProcess metadata = runToTheEnd("appstreamcli", { "validate", "--no-net", metainfo() });
    EXPECT_EQ(metadata.exitCode, 0) << metadata.transcript();
}

TEST_F(InstalledFiles, TheLauncherStartsTheInstalledExecutableAndTheMetainfoNamesTheLauncherAndThisVersion)
{
    const QStringList lines = QString::fromUtf8(contentOf(launcherEntry())).split('\n');
    // The quotes are part of the expected line: a prefix of /tmp/x/any prefix gives
    // Exec="/tmp/x/any prefix/bin/parlora". Unquoted, the space would split the path into a
    // program and an argument.
    EXPECT_TRUE(lines.contains("Exec=\"" + executable() + "\"")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Icon=" + appId)) << lines.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(executable()).isExecutable());
    EXPECT_TRUE(QFileInfo(installed("bin/parlora-service")).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(installed("bin/parlora-swap"))) << "only a bundle swaps itself";

    const QByteArray metadata = contentOf(metainfo());
    // The id has to equal the launcher entry's file name, or software centres cannot connect the
    // two.
    EXPECT_TRUE(metadata.contains("<launchable type=\"desktop-id\">" + appId.toUtf8() + ".desktop</launchable>"))
        << metadata.data();
    EXPECT_TRUE(metadata.contains("<release version=\"" + QByteArray(build::version) + '"')) << metadata.data();
}

TEST_F(InstalledFiles, NothingInstalledRefersToTheBuildFolder)
{
    for (const QString &text : { launcherEntry(), metainfo() })
        EXPECT_FALSE(contentOf(text).contains(PARLORA_BUILD_DIR)) << text.toStdString();
    // Executables in a CMake build folder usually carry a library search path into it, which
    // installing takes out. Left in, the installed program could load libraries from the build
    // folder and work only on this machine.
    for (const QString &program : { executable(), installed("bin/parlora-service") }) {
        const FinishedProcess dynamic = runToTheEnd("readelf", { "--dynamic", program });
        ASSERT_EQ(dynamic.exitCode, 0) << dynamic.transcript();
        // Any search path fails the test, not just one into the build folder.
        EXPECT_FALSE(dynamic.out.contains(QRegularExpression("RPATH|RUNPATH"))) << dynamic.transcript();
    }
}

TEST_F(InstalledFiles, TheIconThemeHasTheSourceAsScalableAndEverySizeDrawnFromIt)
{
    // Byte for byte the source, so the scalable icon is a plain copy.
    EXPECT_EQ(
        contentOf(installed("share/icons/hicolor/scalable/apps/" + appId + ".svg")), contentOf(PARLORA_ICON_SOURCE));
    for (const int size : { 16, 24, 32, 48, 64, 128, 256, 512 }) {
        // One argument fills both places: 48 gives 48x48.
        const QString sized = QStringLiteral("%1x%1").arg(size);
        const QImage icon(installed("share/icons/hicolor/" + sized + "/apps/" + appId + ".png"));
        // A missing icon counts as 0 here instead of having a pixel read from a null image, so it
        // fails against 255 like a transparent one.
        EXPECT_EQ(icon.size(), QSize(size, size)) << sized.toStdString();
        // Drawn, not blank: the tile's middle is opaque.
        EXPECT_EQ(icon.isNull() ? 0 : qAlpha(icon.pixel(size / 2, size / 2)), 255) << sized.toStdString();
    }
}

// The answers come before anything needs the display, so they work without one.
TEST_F(InstalledFiles, TheCommandLineIsAnsweredWithoutADisplay)
{
    const QString hint = "Try 'parlora --help' for more information.\n";
    // The product's name, a space and the version, with one newline at the end.
    const QString version = QString::fromUtf8(build::productName) + ' ' + build::version + '\n';
    // Output and errors are kept apart: an answer leaves the error stream empty, and a complaint
    // leaves the output empty and exits with 2.
    const struct {
        QStringList arguments;
        int exitCode;
        QString out;
        QString err;
    } cases[] = {
        { { "--version" }, 0, version, "" },
        { { "-v" }, 0, version, "" },
        { { "-platform", "xcb", "--version" }, 0, version, "" },
        { { "--bogus" }, 2, "", "parlora: unknown option '--bogus'\n" + hint },
        { { "--help", "-x" }, 2, "", "parlora: unknown option '-x'\n" + hint },
    };
    // The structured binding follows the order of the struct's fields, and each failure names the
    // arguments that caused it. The -platform case shows that Qt's own option and its value are
    // passed over, not reported as unknown. With --help and -x together the unknown option wins,
    // and no help is printed.
    for (const auto &[arguments, exitCode, out, err] : cases) {
        const FinishedProcess ran = runToTheEnd(executable(), arguments, withoutDisplay());
        EXPECT_TRUE(ran.normalExit) << arguments.join(' ').toStdString();
        EXPECT_EQ(ran.exitCode, exitCode) << arguments.join(' ').toStdString();
        EXPECT_EQ(ran.out, out) << arguments.join(' ').toStdString();
        EXPECT_EQ(ran.err, err) << arguments.join(' ').toStdString();
    }

    // Only the first line and two option names are checked, so the help text can grow without
    // changing this test.
    const FinishedProcess help = runToTheEnd(executable(), { "--help" }, withoutDisplay());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: parlora [options]\n")) << help.transcript();
    for (const char *option : { "--help", "--version" })
        EXPECT_TRUE(help.out.contains(option)) << help.transcript();
    EXPECT_EQ(help.err, "");
}

} // namespace
