// The update service over the real installer: a feed and packages over HTTPS on 127.0.0.1,
// packages signed by the minisign tool, a bundle folder replaced for real. Only the tray item's
// text, the announced versions and the restart are caught here.
#include "src/updater/UpdateService.h"
#include "src/updater/install/FeedInstaller.h"
#include "tests/integration/updater/Package.h"
#include "tests/support/Await.h"
#include "tests/support/MinisignKeys.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/TestHttpServer.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <optional>

using namespace parlora;
using namespace parlora::test;
using namespace parlora::updater;

namespace {

// Each test gets its own server, bundle folder and service, while the certificates and keys are
// shared by the suite. A test publishes a release, drives the service by tray clicks or direct
// calls, and then looks at the recorded labels, the restart count and the bundle on disk.
class UpdateFlow : public ::testing::Test
{
protected:
    // Runs before the first fixture is constructed, which matters because the server member's
    // initialiser already dereferences the authority.
    static void SetUpTestSuite()
    {
        authority = std::make_unique<TestAuthority>(TestAuthority::make());
        publisher = std::make_unique<MinisignKeys>(QStringLiteral("publisher"));
        stranger = std::make_unique<MinisignKeys>(QStringLiteral("stranger"));
    }
    static void TearDownTestSuite()
    {
        authority.reset();
        publisher.reset();
        stranger.reset();
    }

    // The same version as the running program given to the installer below. A fatal failure in
    // here keeps the test body from running.
    void SetUp() override { makeBundleFolder(bundle(), "0.2.0"); }

    // The only entry in its parent folder, so anything an installation leaves beside it can be
    // seen.
    QString bundle() const { return m_apps.filePath("parlora"); }

    // The feed announces `version` with a package signed by `signer` for `signedVersion` (none:
    // with a trusted comment without a version).
    void publish(const QByteArray &version, const MinisignKeys &signer,
        std::optional<QByteArray> signedVersion = std::nullopt, bool signVersion = true)
    {
        // The package and the feed carry the announced version, and only the signed comment may
        // differ. With version 0.3.0 and signedVersion 0.2.1 the feed offers 0.3.0 while the
        // comment says version:0.2.1. When signVersion is false, signedVersion is ignored.
        const QByteArray package = bundlePackage("parlora-" + version, version);
        const QByteArray comment = signVersion ? "timestamp:1\tversion:" + signedVersion.value_or(version)
                                               : QByteArray("timestamp:1\tfile:parlora.tar.gz");
        publishSigned(version, package, signer.sign(package, { "-t", QString::fromUtf8(comment) }).toBase64());
    }

    // Takes a signature that is already base64, so that the release script's output can be
    // published unchanged. The platform key linux-x86_64 matches the system and architecture of
    // the running program below.
    void publishSigned(const QByteArray &version, const QByteArray &package, const QByteArray &signature)
    {
        const QByteArray release = R"({"version":")" + version + R"(","platforms":{"linux-x86_64":{"url":")"
            + server.baseUrl() + R"(/package.tar.gz","signature":")" + signature + R"("}}})";
        // The release and package are captured by value because the handler is called long after
        // this function has returned.
        server.setHandler([release, package](const RecordedRequest &request) {
            if (request.target == "/downloads/latest.json")
                return TestResponse::json(200, release, "OK");
            return TestResponse { 200, "OK", {}, package };
        });
    }

    void feedFails()
    {
        server.setHandler(
            [](const RecordedRequest &) { return TestResponse::json(500, "{}", "Internal Server Error"); });
    }

    // The service is constructed before limits, server and labels, as it is declared first. Its
    // callbacks use those members through this, so they may run only once the whole fixture
    // exists.
    UpdateService service { std::make_shared<Pending>(),
        UpdateServiceParts {
            .makeInstaller =
                [this] {
                    // Running as 0.2.0 makes a published 0.2.0 up to date and a published 0.3.0 an
                    // update.
                    RunningProgram program { *SemVer::parse(u"0.2.0"), "linux", "x86_64", "app", bundle() };
                    // As this build is configured, with the test's feed and key.
                    UpdaterConfig config = builtInUpdaterConfig().value();
                    config.endpoints = { QUrl(QString::fromUtf8(server.baseUrl() + "/downloads/latest.json")) };
                    config.pubkey = publisher->publicKeyBase64();
                    // The limits are read when an installer is made, so a test sets them before
                    // the check they are meant for.
                    return makeFeedInstaller({ std::move(config), std::move(program), { authority->certificate },
                        *QThreadPool::globalInstance(), limits });
                },
            .setLabel = [this](const QString &text) { labels.append(text); },
            .restart = [this]() -> Result<Done, QString> {
                ++restarts;
                return Done {};
            },
        } };

    static inline std::unique_ptr<TestAuthority> authority;
    static inline std::unique_ptr<MinisignKeys> publisher;
    static inline std::unique_ptr<MinisignKeys> stranger;
    QTemporaryDir m_apps;
    TransferLimits limits;
    TestHttpServer server { authority->server };
    QStringList labels;
    QStringList announced;
    int restarts = 0;
};

// Each click sets two texts, one when the check begins and one for its result. Waiting for 2, 4
// and 6 labels therefore means that a check has ended before the feed changes for the next one.
TEST_F(UpdateFlow, TrayTextsInOrderForUpToDateFailureAndFound)
{
    QObject::connect(
        &service, &UpdateService::updateAvailable, [&](const QString &version) { announced.append(version); });
    publish("0.2.0", *publisher);
    service.trayClicked();
    ASSERT_TRUE(waitUntil([&] { return labels.size() == 2; }));
    feedFails();
    service.trayClicked();
    ASSERT_TRUE(waitUntil([&] { return labels.size() == 4; }));
    publish("0.3.0", *publisher);
    service.trayClicked();
    ASSERT_TRUE(waitUntil([&] { return labels.size() == 6; }));

    EXPECT_EQ(labels,
        QStringList({ "Checking for updates…", "Parlora is up to date", "Checking for updates…",
            "Couldn't check for updates", "Checking for updates…", "Update to 0.3.0 and restart" }));
    // Neither the up-to-date answer nor the failure announces anything.
    EXPECT_EQ(announced, QStringList { "0.3.0" });
    EXPECT_EQ(service.pendingVersion(), "0.3.0");
}

// The check still offers 0.3.0 although a stranger signed the package, because the signature is
// judged only during installation.
TEST_F(UpdateFlow, PackageByAnotherKeyIsRefusedAndTheBundleStays)
{
    publish("0.3.0", *stranger);
    service.trayClicked();
    ASSERT_TRUE(waitUntil([&] { return service.pendingVersion().has_value(); }));
    // Drops the texts of the check, so that only those of the installation are compared.
    labels.clear();

    const auto installed = await<Done, QString>([&](auto done) { service.install(done); });
    ASSERT_FALSE(installed);
    EXPECT_EQ(labels, QStringList({ "Updating Parlora…", "Check for updates" }));
    // The refusal also forgets the version, so the tray item goes back to offering a check and not
    // the same package again.
    EXPECT_EQ(service.pendingVersion(), std::nullopt);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(contentOf(bundle(), "parlora"), "#!/bin/sh\necho 0.2.0\n");

    // Nothing pending now: a further installation does nothing and succeeds.
    const auto again = await<Done, QString>([&](auto done) { service.install(done); });
    EXPECT_TRUE(again);
    // Still the two texts from the first attempt: the second call did not touch the tray item.
    EXPECT_EQ(labels.size(), 2);
}

TEST_F(UpdateFlow, SignedPackageReplacesTheBundleThenRestarts)
{
    publish("0.3.0", *publisher);
    service.trayClicked();
    ASSERT_TRUE(waitUntil([&] { return service.pendingVersion().has_value(); }));

    // The same click that started a check now installs, because a version is pending.
    service.trayClicked();
    ASSERT_TRUE(waitUntil([&] { return restarts == 1; }));
    // The text is not set back after a success, since the restart follows.
    EXPECT_EQ(labels.last(), "Updating Parlora…");
    EXPECT_EQ(contentOf(bundle(), "parlora"), "#!/bin/sh\necho 0.3.0\n");
    // Neither a folder named after the package's top, parlora-0.3.0, nor the old bundle may remain
    // beside the new one.
    EXPECT_EQ(namesIn(m_apps.path()), QStringList { "parlora" });
}

TEST_F(UpdateFlow, OnlyAPackageSignedForTheAnnouncedVersionIsInstalled)
{
    // The cases share one fixture, so the one that installs must stay last: it raises the restart
    // count and replaces the 0.2.0 bundle that the others compare against.
    const struct {
        const char *what;
        std::optional<QByteArray> signedVersion;
        bool signVersion;
        const char *refusal; // empty: installed
    } cases[] = {
        { "no version signed", std::nullopt, false, "does not specify the version it was signed for" },
        { "an older version signed", "0.2.1", true, "was signed for version 0.2.1" },
        { "the announced version signed", std::nullopt, true, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        publish("0.3.0", *publisher, c.signedVersion, c.signVersion);
        // A refused installation leaves nothing pending, so each case needs a check of its own.
        const auto checked = await<std::optional<QString>, QString>([&](auto done) { service.check(done); });
        ASSERT_TRUE(checked);
        // A successful installation ends in the restart and not in an answer, so the wait below
        // accepts either; waiting for the answer alone would time out in the last case.
        std::optional<Result<Done, QString>> installed;
        service.install([&](Result<Done, QString> answer) { installed = std::move(answer); });
        ASSERT_TRUE(waitUntil([&] { return installed.has_value() || restarts > 0; }));
        if (!*c.refusal) {
            EXPECT_EQ(restarts, 1);
            continue;
        }
        // Must come before the answer is read: after a restart the optional may be empty.
        ASSERT_EQ(restarts, 0) << "the package was installed";
        ASSERT_FALSE(*installed);
        EXPECT_TRUE(installed->error().contains(c.refusal)) << installed->error().toStdString();
        EXPECT_EQ(contentOf(bundle(), "parlora"), "#!/bin/sh\necho 0.2.0\n");
    }
    EXPECT_EQ(contentOf(bundle(), "parlora"), "#!/bin/sh\necho 0.3.0\n");
}

// Runs the real signing script on a package and installs the result, so the script and the
// installer's demands on a signature cannot drift apart unnoticed.
TEST_F(UpdateFlow, TheReleaseScriptSignsWhatThisBuildRequires)
{
    QTemporaryDir release;
    const QString file = release.filePath("parlora-0.3.0-linux-x86_64.tar.gz");
    // The top folder has no version in its name here, unlike in publish; the installer has to take
    // both.
    const QByteArray package = bundlePackage("parlora", "0.3.0");
    {
        // The scope closes the file, so the script reads all of it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(package) == package.size());
    }
    QProcess script;
    // Starts from the system's environment, so that the script still finds its tools through PATH.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PARLORA_SIGNING_KEY", publisher->secretKeyPath());
    script.setProcessEnvironment(environment);
    script.start(SIGN_RELEASE, { file });
    ASSERT_TRUE(script.waitForFinished(30'000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    // Trimming removes the line end, which would be invalid inside the JSON string of the release.
    publishSigned("0.3.0", package, script.readAllStandardOutput().trimmed());

    const auto checked = await<std::optional<QString>, QString>([&](auto done) { service.check(done); });
    ASSERT_TRUE(checked);
    // An answer of any kind is a failure here, as success shows itself only by the restart.
    service.install([](const Result<Done, QString> &installed) { ADD_FAILURE() << installed.error().toStdString(); });
    ASSERT_TRUE(waitUntil([&] { return restarts == 1; }));
    EXPECT_EQ(contentOf(bundle(), "parlora"), "#!/bin/sh\necho 0.3.0\n");
}

Result<std::optional<QString>, QString> checkOnce(UpdateService &service)
{
    return await<std::optional<QString>, QString>([&](auto done) { service.check(done); });
}

// Covers two stalls in turn, first of the feed and then of the download, while background checks
// go on.
TEST_F(UpdateFlow, AFeedOrADownloadThatStallsEndsAndTheNextBackgroundCheckComesOnTime)
{
    // Long enough for a TLS handshake on a loaded machine: a check cut short before its request
    // reaches the server is no background check.
    limits.stall = std::chrono::seconds(4);
    publish("0.3.0", *publisher);
    server.hold("/downloads/");
    // Checks are due every 100 ms but each one stalls for 4 s. If they follow one another, the
    // third request comes after about 8 s, well within the 60 s allowed, and it shows that a
    // stalled check does not stop the schedule.
    service.start({ .first = std::chrono::milliseconds(0), .every = std::chrono::milliseconds(100) });
    EXPECT_TRUE(waitUntil([&] { return server.requests().size() >= 3; }, std::chrono::seconds(60)))
        << "background checks after a stalled one: " << server.requests().size() - 1;

    const auto stalled = checkOnce(service);
    ASSERT_FALSE(stalled);
    // The 4 s in the message come from the limit set above, so the two change together.
    EXPECT_EQ(stalled.error(), "the update feed sent nothing for 4 s");

    // The feed must answer again to make a version pending. Only then is the package held, so that
    // the second stall falls into the download.
    server.hold({});
    const auto answered = checkOnce(service);
    ASSERT_TRUE(answered) << answered.error().toStdString();
    server.hold("/package");
    const auto installed = await<Done, QString>([&](auto done) { service.install(done); });
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), "the update download sent nothing for 4 s");
    EXPECT_EQ(contentOf(bundle(), "parlora"), "#!/bin/sh\necho 0.2.0\n");
}

// The error alone would not show that the transfer was cut off early, so the test also bounds the
// bytes the server got rid of.
TEST_F(UpdateFlow, AnEndlessFeedOrPackageIsCutOffAtItsSizeLimit)
{
    publish("0.3.0", *publisher);
    server.answerEndlessly("/downloads/");
    const auto feed = checkOnce(service);
    ASSERT_FALSE(feed);
    EXPECT_EQ(feed.error(), "the update feed's answer is larger than 1 MiB");
    // 16 MiB against a limit of 1 MiB: the server may have sent more than the client accepted,
    // because data sits in buffers on the way.
    EXPECT_LT(server.endlessBytesSent(), 16 << 20);

    // 4 << 20 is 4194304 bytes, the 4 MiB named in the error. It is set before the next check,
    // whose installer has to use it.
    limits.packageBytes = qint64 { 4 } << 20;
    server.answerEndlessly("/package");
    ASSERT_TRUE(checkOnce(service));
    // The counter still holds the bytes of the endless feed, so only the difference belongs to the
    // package.
    const qint64 sentBefore = server.endlessBytesSent();
    const auto installed = await<Done, QString>([&](auto done) { service.install(done); });
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), "the update package is larger than 4 MiB");
    EXPECT_LT(server.endlessBytesSent() - sentBefore, 20 << 20);
}

} // namespace
