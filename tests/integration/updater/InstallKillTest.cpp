// An installing process killed with SIGKILL, in real folders: during the unpacking, on either side
// of the exchange and at moments spread over a whole installation, the bundle path holds one
// complete bundle, old or new, whose program starts, and a later installation still works.
#include "base/BuildConfig.h"
#include "tests/integration/install/FinishedProcess.h"
#include "tests/integration/updater/Package.h"
#include "tests/support/QtPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <memory>

#include <sys/stat.h>

using namespace parlora;
using namespace parlora::test;
using Kind = PackageEntry::Kind;

namespace {

constexpr qsizetype noiseSize = qsizetype { 32 } * 1024 * 1024;

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeWhole(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.setPermissions(permissions));
}

constexpr QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// Bytes that gzip cannot shrink, so that unpacking them takes a while.
QByteArray noise()
{
    QByteArray bytes(noiseSize, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), noiseSize / 4);
    return bytes;
}

// Parlora 0.2.1 with the swap helper and a large file of noise.
QByteArray newPackage()
{
    return makePackage({
        { "parlora-0.2.1/", Kind::Folder, 0755, {} },
        { QByteArray("parlora-0.2.1/") + build::bundleMarker, Kind::File, 0644, "bundle 0.2.1" },
        { "parlora-0.2.1/data/", Kind::Folder, 0755, {} },
        { "parlora-0.2.1/data/noise", Kind::File, 0644, noise() },
        { "parlora-0.2.1/parlora", Kind::File, 0755, readWhole(NEW_PROGRAM) },
        { "parlora-0.2.1/parlora-swap", Kind::File, 0755, readWhole(PARLORA_SWAP_HELPER) },
    });
}

// Parlora 0.2.0's bundle folder.
void makeOldBundle(const QString &folder)
{
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_NO_FATAL_FAILURE(writeWhole(folder + '/' + build::bundleMarker, "bundle 0.2.0", QFile::ReadOwner));
    ASSERT_NO_FATAL_FAILURE(writeWhole(folder + "/parlora", readWhole(OLD_PROGRAM), executable));
    ASSERT_NO_FATAL_FAILURE(writeWhole(folder + "/parlora-swap", readWhole(PARLORA_SWAP_HELPER), executable));
}

// Every entry below `folder` with its type, permissions and content (a link's target): two folders
// have the same manifest only when they hold the same files byte for byte.
QMap<QString, QByteArray> manifestOf(const QString &folder)
{
    QMap<QString, QByteArray> manifest;
    const QDir top(folder);
    QDirIterator entries(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    for (QString path = folder; !path.isEmpty(); path = entries.hasNext() ? entries.next() : QString()) {
        struct stat info {
        };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        QByteArray &line = manifest[top.relativeFilePath(path)];
        line = QByteArray::number(info.st_mode, 8);
        if (S_ISLNK(info.st_mode))
            line += ' ' + QFile::encodeName(QFile::symLinkTarget(path));
        if (S_ISREG(info.st_mode))
            line += ' ' + QCryptographicHash::hash(readWhole(path), QCryptographicHash::Sha256).toHex();
    }
    return manifest;
}

// The program of the bundle in `folder`, asked for its version.
QString versionAt(const QString &folder)
{
    const FinishedProcess ran = runToTheEnd(folder + "/parlora", { "--version" }, withoutDisplay());
    return ran.normalExit && ran.exitCode == 0 ? ran.out.trimmed() : QString::fromStdString(ran.transcript());
}

// The total size of the files below `folder`.
qint64 bytesIn(const QString &folder)
{
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        total += QFileInfo(files.next()).size();
    return total;
}

// The total size of the files below the folders in `folder` named like `pattern`.
qint64 bytesBelow(const QString &folder, const QString &pattern)
{
    qint64 total = 0;
    for (const QString &name : QDir(folder).entryList({ pattern }, QDir::Dirs | QDir::NoDotAndDotDot))
        total += bytesIn(QDir(folder).filePath(name));
    return total;
}

class InstallKillTest : public ::testing::Test
{
protected:
    // The package, and the manifests of the old bundle and of the new one a whole installation
    // leaves.
    static void SetUpTestSuite()
    {
        suite = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(suite->isValid());
        ASSERT_NO_FATAL_FAILURE(writeWhole(packageFile(), newPackage(), QFile::ReadOwner));
        const QString reference = suite->filePath("parlora");
        ASSERT_NO_FATAL_FAILURE(makeOldBundle(reference));
        oldManifest = manifestOf(reference);

        const FinishedProcess installed
            = runToTheEnd(INSTALL_KILL_PROBE, { reference, packageFile() }, environmentWith(suite->path()));
        ASSERT_EQ(installed.exitCode, 0) << installed.transcript();
        newManifest = manifestOf(reference);
        newBundleBytes = bytesIn(reference);
        ASSERT_NE(newManifest, oldManifest);
    }

    static void TearDownTestSuite() { suite.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        ASSERT_TRUE(QDir().mkpath(temporary));
        ASSERT_NO_FATAL_FAILURE(makeOldBundle(bundle));
    }

    static QString packageFile() { return suite->filePath("parlora-0.2.1.tar.gz"); }

    static QProcessEnvironment environmentWith(const QString &temporaryFolder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", temporaryFolder);
        return environment;
    }

    // Starts an installation over the bundle, with the private temporary folder.
    void startProbe(QProcess &probe, const QStringList &options = {})
    {
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.setProcessEnvironment(environmentWith(temporary));
        probe.start(INSTALL_KILL_PROBE, QStringList { bundle, packageFile() } + options);
        ASSERT_TRUE(probe.waitForStarted());
    }

    static void killProbe(QProcess &probe)
    {
        ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
        ASSERT_TRUE(probe.waitForFinished());
    }

    // Which whole bundle the bundle path holds, or what else.
    std::string bundleAtPath() const
    {
        if (!QFileInfo::exists(bundle))
            return "nothing";
        const auto manifest = manifestOf(bundle);
        if (manifest == oldManifest)
            return "old";
        if (manifest == newManifest)
            return "new";
        QStringList odd;
        for (auto entry = manifest.cbegin(); entry != manifest.cend(); ++entry)
            if (oldManifest.value(entry.key()) != entry.value() && newManifest.value(entry.key()) != entry.value())
                odd.append(entry.key());
        return "a mix, with " + odd.join(", ").toStdString();
    }

    void expectBundle(const char *which, const char *version) const
    {
        EXPECT_EQ(bundleAtPath(), which);
        EXPECT_EQ(versionAt(bundle), version);
    }

    // What the killed installations left in the temporary folder, for the log.
    void showLeftovers() const
    {
        std::cout << "left in TMPDIR:";
        for (const QString &name : namesIn(temporary))
            std::cout << ' ' << name.toStdString() << " (" << bytesIn(QDir(temporary).filePath(name)) << " bytes)";
        std::cout << '\n';
    }

    void expectALaterInstallationWorks()
    {
        ASSERT_NO_FATAL_FAILURE(makeOldBundle(bundle));
        QProcess probe;
        ASSERT_NO_FATAL_FAILURE(startProbe(probe));
        ASSERT_TRUE(probe.waitForFinished(60'000));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAll().toStdString();
        expectBundle("new", "Parlora 0.2.1");
    }

    inline static std::unique_ptr<QTemporaryDir> suite;
    inline static QMap<QString, QByteArray> oldManifest;
    inline static QMap<QString, QByteArray> newManifest;
    inline static qint64 newBundleBytes = 0;

    // The temporary folder lies beside the bundle, so on its device.
    QTemporaryDir base;
    const QString bundle = base.filePath("apps/parlora");
    const QString temporary = base.filePath("tmp");
};

TEST_F(InstallKillTest, KilledWhileUnpackingTheOldBundleStaysWholeAndStarts)
{
    QProcess probe;
    ASSERT_NO_FATAL_FAILURE(startProbe(probe));
    const QString staged = QStringLiteral("parlora-update-new-*");
    while (bytesBelow(temporary, staged) == 0) {
        ASSERT_FALSE(probe.waitForFinished(1)) << "ended before unpacking was seen: " << probe.readAll().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(killProbe(probe));
    std::cout << "probe printed: " << probe.readAll().toStdString();

    EXPECT_LT(bytesBelow(temporary, staged), newBundleBytes) << "the unpacking had ended";
    expectBundle("old", "Parlora 0.2.0");
    showLeftovers();
    expectALaterInstallationWorks();
}

TEST_F(InstallKillTest, KilledRightBeforeOrAfterTheExchangeTheBundlePathHoldsOneWholeBundle)
{
    const struct {
        const char *moment;
        const char *bundle;
        const char *version;
    } cases[] = {
        { "before-exchange", "old", "Parlora 0.2.0" },
        { "after-exchange", "new", "Parlora 0.2.1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.moment);
        ASSERT_NO_FATAL_FAILURE(makeOldBundle(bundle));
        QProcess probe;
        ASSERT_NO_FATAL_FAILURE(startProbe(probe, { c.moment }));
        ASSERT_TRUE(probe.waitForFinished(60'000));
        const QByteArray printed = probe.readAll();
        std::cout << "probe printed: " << printed.toStdString();
        ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit) << printed.toStdString();

        expectBundle(c.bundle, c.version);
        showLeftovers();
    }
    expectALaterInstallationWorks();
}

TEST_F(InstallKillTest, KilledAtAnyMomentTheBundlePathHoldsTheOldOrTheNewBundle)
{
    // Timed as the runs below go: from a fresh old bundle, from the start of the process.
    QElapsedTimer clock;
    ASSERT_NO_FATAL_FAILURE(makeOldBundle(bundle));
    QProcess whole;
    ASSERT_NO_FATAL_FAILURE(startProbe(whole));
    clock.start();
    ASSERT_TRUE(whole.waitForFinished(60'000));
    const qint64 installationTime = clock.elapsed();
    ASSERT_EQ(whole.exitCode(), 0) << whole.readAll().toStdString();
    std::cout << "a whole installation took " << installationTime << " ms\n";

    constexpr qint64 runs = 10;
    QStringList outcomes;
    for (qint64 run = 0; run < runs; ++run) {
        const qint64 moment = installationTime * (2 * run + 1) / (2 * runs);
        SCOPED_TRACE(moment);
        ASSERT_NO_FATAL_FAILURE(makeOldBundle(bundle));
        QProcess probe;
        ASSERT_NO_FATAL_FAILURE(startProbe(probe));
        if (!probe.waitForFinished(static_cast<int>(moment))) {
            ASSERT_NO_FATAL_FAILURE(killProbe(probe));
        }

        const std::string outcome = bundleAtPath();
        EXPECT_TRUE(outcome == "old" || outcome == "new") << outcome;
        EXPECT_EQ(versionAt(bundle), outcome == "new" ? "Parlora 0.2.1" : "Parlora 0.2.0");
        outcomes.append(QStringLiteral("%1 ms: %2").arg(moment).arg(QString::fromStdString(outcome)));
    }
    std::cout << "killed at " << outcomes.join(", ").toStdString() << '\n';
    showLeftovers();
    expectALaterInstallationWorks();
}

} // namespace
