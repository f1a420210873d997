// An update from end to end: Parlora 0.2.0 runs from a bundle folder, finds 0.2.1 on a feed over
// HTTPS on 127.0.0.1, and the user installs it from the tray menu or the main window's banner;
// the bundle then holds 0.2.1, which is running in place of 0.2.0.
#include "tests/e2e/MainWindowFixture.h"
#include "tests/support/Await.h"
#include "tests/support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSslKey>

#include <csignal>

namespace parlora::test {
namespace {

const QString keys = QStringLiteral(UPDATE_KEYS);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

bool copyExecutable(const QString &from, const QString &to)
{
    return QFile::copy(from, to)
        && QFile::setPermissions(to,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

// A bundle folder as the package script makes it, with `app` as its program; one that cannot
// start unless `startable`.
void makeBundle(const QString &folder, const QString &app, bool startable = true)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(copyExecutable(app, folder + "/parlora"));
    if (!startable) {
        ASSERT_TRUE(QFile::setPermissions(folder + "/parlora", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    ASSERT_TRUE(copyExecutable(QStringLiteral(SWAP_HELPER), folder + "/parlora-swap"));
    QFile marker(folder + "/" + BUNDLE_MARKER);
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
}

// Processes whose executable is `path`.
QList<qint64> processesRunning(const QString &path)
{
    QList<qint64> pids;
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == wanted)
            pids.append(pid);
    }
    return pids;
}

class UpdateEndToEndTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        for (const qint64 pid : processesRunning(bundle() + "/parlora"))
            ::kill(pid_t(pid), SIGTERM);
    }

    QString bundle() const { return home.filePath("Parlora's apps/parlora"); }

    // The 0.2.1 package, signed with the test key by the release script, under another top folder
    // name.
    void publishUpdate(bool startable = true)
    {
        const QString staging = home.filePath("release/parlora-0.2.1");
        ASSERT_NO_FATAL_FAILURE(makeBundle(staging, QStringLiteral(UPDATE_021), startable));
        const QString package = home.filePath("release/parlora-0.2.1-linux-x86_64.tar.gz");
        ASSERT_TRUE(runTool("tar", { "-C", home.filePath("release"), "-czf", package, "parlora-0.2.1" }));
        ASSERT_TRUE(runTool(SIGN_RELEASE, { "-k", keys + "/minisign.key", package }));
        m_package = readAll(package);
        const QByteArray signature = readAll(package + ".minisig").toBase64();
        const QString url = QString::fromLatin1(feed.baseUrl()) + "/parlora-0.2.1.tar.gz";
        const QJsonObject entry { { "url", url }, { "signature", QString::fromLatin1(signature) } };
        const QJsonObject release { { "version", "v0.2.1" }, { "pub_date", "2026-12-16T08:00:00Z" },
            { "platforms", QJsonObject { { "linux-x86_64", entry } } } };
        feed.setHandler([this, document = QJsonDocument(release).toJson()](const RecordedRequest &request) {
            if (request.target == "/downloads/latest.json")
                return TestResponse::json(200, document, "OK");
            if (request.target == "/parlora-0.2.1.tar.gz")
                return TestResponse { 200, "OK", { { "Content-Type", "application/gzip" } }, m_package };
            return TestResponse::json(404, "{}", "Not Found");
        });
    }

    // 0.2.0 from its bundle folder, once its first background check has found 0.2.1.
    void startOldVersion(bool startableUpdate = true)
    {
        ASSERT_NO_FATAL_FAILURE(makeBundle(bundle(), QStringLiteral(UPDATE_020)));
        ASSERT_NO_FATAL_FAILURE(publishUpdate(startableUpdate));
        ASSERT_NO_FATAL_FAILURE(startWindow({}, bundle() + "/parlora"));
        // The first check comes 10 s after start-up.
        ASSERT_TRUE(waitForTree(
            [](const AccessibleTree &tree) {
                return tree.find("status bar", "Parlora 0.2.1 is available.").has_value();
            },
            std::chrono::seconds(60)))
            << lastTree.dump() << app.transcript();
    }

    // The bundle holds 0.2.1, which runs as the only copy: the old one has ended, and the new one
    // did not hand its launch over to it.
    void expectNewVersionRunningAlone()
    {
        ASSERT_TRUE(waitUntil([&] { return !app.isRunning(); }, std::chrono::seconds(60))) << app.transcript();
        const auto version = runTool(bundle() + "/parlora", { "--version" });
        ASSERT_TRUE(version);
        EXPECT_EQ(version->trimmed(), "Parlora 0.2.1");
        // The old bundle went with the staging folders; nothing else is left beside the bundle.
        EXPECT_EQ(
            QDir(home.filePath("Parlora's apps")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { "parlora" });
        ASSERT_TRUE(waitUntil(
            [&] {
                m_newCopy = processesRunning(bundle() + "/parlora");
                return m_newCopy.size() == 1 && !visibleWindows(m_newCopy.first(), "^Parlora$").isEmpty();
            },
            std::chrono::seconds(30)));
    }

    WatchedProcess trayHost;
    QList<qint64> m_newCopy;
    TestHttpServer feed { TlsIdentity { QSslCertificate::fromData(readAll(keys + "/server.pem")),
                              QSslKey(readAll(keys + "/server.key"), QSsl::Ec) },
        {}, UPDATE_FEED_PORT };
    QByteArray m_package;
};

TEST_F(UpdateEndToEndTest, TrayItemInstallsTheSignedUpdateAndALaterLaunchReachesTheNewCopy)
{
    ASSERT_TRUE(trayHost.start("trayer", { "--edge", "top", "--align", "right", "--widthtype", "request" }));
    ASSERT_NO_FATAL_FAILURE(startOldVersion());
    XWindow icon = 0;
    ASSERT_TRUE(waitUntil([&] {
        for (const XWindow window : visibleWindows(app.pid()))
            icon = windowGeometry(window).width() <= 64 ? window : icon;
        return icon != 0;
    }));

    const auto before = visibleWindows(app.pid()).size();
    ASSERT_TRUE(xdotool({ "mousemove", "--window", QString::number(icon), "8", "8", "click", "3" }));
    ASSERT_TRUE(waitUntil([&] { return visibleWindows(app.pid()).size() > before; })) << "no menu";
    ASSERT_TRUE(app.waitForLine("update item: \"Update to 0.2.1 and restart\"")) << app.transcript();
    // The second of "Open Parlora", the update item and "Quit Parlora".
    ASSERT_TRUE(xdotool({ "key", "Down", "Down", "Return" }));
    ASSERT_NO_FATAL_FAILURE(expectNewVersionRunningAlone());

    // A later launch hands over to the new copy and ends.
    const auto later = runTool(bundle() + "/parlora", {}, environment());
    EXPECT_TRUE(later) << "the later launch did not end with status 0";
    EXPECT_EQ(processesRunning(bundle() + "/parlora"), m_newCopy);
}

TEST_F(UpdateEndToEndTest, BannerInstallsTheSignedUpdate)
{
    ASSERT_NO_FATAL_FAILURE(startOldVersion());
    ASSERT_NO_FATAL_FAILURE(click("push button", "Restart to update"));
    ASSERT_NO_FATAL_FAILURE(expectNewVersionRunningAlone());

    QStringList asked;
    for (const RecordedRequest &request : feed.requests())
        asked.append(request.target + " " + request.headers.value("accept"));
    EXPECT_TRUE(asked.contains("/downloads/latest.json application/json")) << asked.join(", ").toStdString();
    EXPECT_TRUE(asked.contains("/parlora-0.2.1.tar.gz application/octet-stream")) << asked.join(", ").toStdString();
}

TEST_F(UpdateEndToEndTest, ARestartThatFailsLeavesTheOldCopyServingAndSaysSo)
{
    // 0.2.1 installs, but its program cannot be started.
    ASSERT_NO_FATAL_FAILURE(startOldVersion(false));
    ASSERT_NO_FATAL_FAILURE(click("push button", "Restart to update"));
    EXPECT_TRUE(waitForTree(
        [](const AccessibleTree &tree) {
            return tree
                .find("status bar",
                    "Parlora 0.2.1 is available. Couldn't install the update. Check your connection and try again, "
                    "or use the tray menu.")
                .has_value();
        },
        std::chrono::seconds(60)))
        << lastTree.dump() << app.transcript();
    EXPECT_TRUE(app.waitForLine("update item: \"Check for updates\"")) << app.transcript();
    ASSERT_TRUE(app.isRunning());

    // The old copy took its claim back: a later launch hands over to it.
    const auto later = runTool(QStringLiteral(UPDATE_020), {}, environment());
    EXPECT_TRUE(later) << "the later launch did not end with status 0";
    EXPECT_TRUE(app.waitForLine("a later launch asks for the main window")) << app.transcript();
}

} // namespace
} // namespace parlora::test
