/*
 * Drives the feed check and the package download against local servers and looks at what they hand
 * to their callbacks. A test scripts the server with a handler, then calls check() or download(),
 * which wait for the callback, and afterwards reads the requests the server recorded. The
 * certificate authority is shared by the suite, while the server and its recorded requests belong
 * to a single test.
 */
#include "src/updater/install/FeedCheck.h"
#include "src/updater/install/PackageDownload.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/TestHttpServer.h"

#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace parlora;
using namespace parlora::test;
using namespace parlora::updater;

namespace {

using CheckResult = Result<std::optional<UpdateRecord>, QString>;

// The platform key joins the target, architecture and bundle type of `program` below, so the
// running program finds its entry. The version is pasted in without escaping and must not hold a
// quote.
QByteArray releaseBody(const QByteArray &version)
{
    return R"({"version":")" + version + R"(","platforms":{"linux-x86_64-app":)"
        + R"({"url":"https://127.0.0.1/parlora.tar.gz","signature":"c2ln"}}})";
}

// The feed and the packages over HTTPS on 127.0.0.1, trusted through an authority of the test's own.
class UpdateFeed : public ::testing::Test
{
protected:
    // Has to exist before the first fixture object, because the `server` member takes its identity
    // from it.
    static void SetUpTestSuite() { authority = std::make_unique<TestAuthority>(TestAuthority::make()); }
    static void TearDownTestSuite() { authority.reset(); }

    static QUrl at(const TestHttpServer &host, const QByteArray &path)
    {
        return QUrl(QString::fromUtf8(host.baseUrl() + path));
    }

    // TLS handshakes under the sanitizer, beside other tests on two cores, can take many seconds.
    static constexpr std::chrono::seconds patience { 90 };

    // Success without a record means there is nothing to install; a failure carries the message.
    // Tests rely on telling the two apart.
    CheckResult check(QList<QUrl> endpoints, RunningProgram running = program)
    {
        // `feed` stays in scope until await returns, since destroying a check drops its answer.
        auto feed = FeedCheck::make(UpdaterConfig { std::move(endpoints), QStringLiteral("a2V5") }, std::move(running),
            { authority->certificate });
        EXPECT_TRUE(feed);
        return await<std::optional<UpdateRecord>, QString>([&](auto done) { feed.value()->check(done); }, patience);
    }

    Result<QByteArray, QString> download(const QUrl &url)
    {
        // Only the version and the URL are filled in. The version is needed for the User-Agent
        // header, which a test below expects to end in 0.2.0.
        UpdateRecord record;
        record.currentVersion = program.version;
        record.downloadUrl = url;
        PackageDownload packages({ authority->certificate });
        return await<QByteArray, QString>([&](auto done) { packages.download(record, done); }, patience);
    }

    static inline std::unique_ptr<TestAuthority> authority;
    static inline const RunningProgram program { *SemVer::parse(u"0.2.0"), "linux", "x86_64", "app", "/opt/Parlora" };
    TestHttpServer server { authority->server };
};

TEST_F(UpdateFeed, OnlyANewerReleaseIsOffered)
{
    // A leading v is accepted and gone from the version offered: v0.3.0 comes back as 0.3.0. The
    // same version and an older one both give success with no record.
    const std::pair<QByteArray, std::optional<QString>> cases[]
        = { { "v0.3.0", QStringLiteral("0.3.0") }, { "0.2.0", std::nullopt }, { "0.1.0", std::nullopt } };
    for (const auto &[version, offered] : cases) {
        const QByteArray body = releaseBody(version);
        server.setHandler([body](const RecordedRequest &) { return TestResponse::json(200, body); });
        const CheckResult result = check({ at(server, "/downloads/latest.json") });
        ASSERT_TRUE(result) << result.error().toStdString();
        EXPECT_EQ(result.value() ? std::optional(result.value()->version) : std::nullopt, offered) << version.data();
    }
    const RecordedRequest &request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/downloads/latest.json");
    EXPECT_EQ(request.headers.value("accept"), "application/json");
    EXPECT_EQ(request.headers.value("user-agent"), "Parlora-Updater/0.2.0");
}

TEST_F(UpdateFeed, TemplatesInTheEndpointAreFilledIn)
{
    // No content ends the check successfully, so the test depends on nothing but the target
    // requested.
    server.setHandler([](const RecordedRequest &) { return TestResponse { 204, "No Content", {}, {} }; });
    RunningProgram running = program;
    // The build part brings in a plus sign, the character that the path and the query treat
    // differently.
    running.version = *SemVer::parse(u"0.2.0-rc.1+build.7");
    const QUrl endpoint
        = at(server, "/{{target}}/{{arch}}/{{current_version}}?kind={{bundle_type}}&v={{current_version}}");
    ASSERT_TRUE(check({ endpoint }, running));
    // In the path the plus becomes %2B, giving 0.2.0-rc.1%2Bbuild.7, while in the query it stays
    // as it is.
    EXPECT_EQ(server.requests().first().target, "/linux/x86_64/0.2.0-rc.1%2Bbuild.7?kind=app&v=0.2.0-rc.1+build.7");
}

TEST_F(UpdateFeed, NoContentEndsTheCheckBeforeLaterEndpoints)
{
    server.setHandler([](const RecordedRequest &request) {
        return request.target == "/none" ? TestResponse { 204, "No Content", {}, {} }
                                         : TestResponse::json(200, releaseBody("0.3.0"));
    });
    const CheckResult result = check({ at(server, "/none"), at(server, "/newer") });
    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_FALSE(result.value());
    // A single request shows that /newer was not asked, though it had 0.3.0 to offer.
    ASSERT_EQ(server.requests().size(), 1);
}

TEST_F(UpdateFeed, ErrorStatusFromEveryEndpointFailsTheCheck)
{
    server.setHandler([](const RecordedRequest &) { return TestResponse::json(404, "{}", "Not Found"); });
    const CheckResult result = check({ at(server, "/downloads/latest.json") });
    ASSERT_FALSE(result);
    // With neither a network failure nor a faulty document to report, the message is the general
    // one.
    EXPECT_EQ(result.error(), u"Could not fetch a valid release JSON from the remote");
}

TEST_F(UpdateFeed, ReleaseFromALaterEndpointAfterAnUnusableDocument)
{
    server.setHandler([](const RecordedRequest &request) {
        // Valid JSON with a version and a URL but no signature. Such a document makes the check
        // move on to the next endpoint.
        return request.target == "/broken" ? TestResponse::json(200, R"({"version":"0.3.0","url":"https://a/p"})")
                                           : TestResponse::json(200, releaseBody("0.4.0"));
    });
    CheckResult result = check({ at(server, "/broken"), at(server, "/good") });
    ASSERT_TRUE(result) << result.error().toStdString();
    ASSERT_TRUE(result.value());
    EXPECT_EQ(result.value()->version, u"0.4.0");

    // With no later endpoint to rescue the check, the document's own fault becomes the error.
    result = check({ at(server, "/broken") });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), u"the `signature` field was not set on the updater response");
}

TEST_F(UpdateFeed, ResponseThatIsNotJsonEndsTheCheckAtOnce)
{
    server.setHandler([](const RecordedRequest &request) {
        return request.target == "/html" ? TestResponse { 200, "OK", {}, "<html></html>" }
                                         : TestResponse::json(200, releaseBody("0.3.0"));
    });
    // Unlike a JSON document with a missing field, a body that is not JSON stops the check, so
    // /good is never requested.
    const CheckResult result = check({ at(server, "/html"), at(server, "/good") });
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().startsWith(u"the response is not JSON")) << result.error().toStdString();
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(UpdateFeed, LastNetworkFailureOutlivesALaterErrorStatus)
{
    // Listening briefly yields a port that nobody holds once it is closed, so a connection to it
    // is refused. The port must be read before close(), after which serverPort() gives 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl nobody(QStringLiteral("https://127.0.0.1:%1/downloads/latest.json").arg(closed.serverPort()));
    closed.close();
    server.setHandler([](const RecordedRequest &) { return TestResponse::json(500, "{}", "Internal Server Error"); });
    const CheckResult result = check({ nobody, at(server, "/downloads/latest.json") });
    ASSERT_FALSE(result);
    // The 500 from the second endpoint came later but does not replace the refused connection as
    // the reported error.
    EXPECT_TRUE(result.error().contains(u"refused")) << result.error().toStdString();
    // The second endpoint was still tried after the first one failed.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(UpdateFeed, AnswerCutOffMidBodyIsANetworkFailure)
{
    QTcpServer cutting;
    ASSERT_TRUE(cutting.listen(QHostAddress::LocalHost));
    QObject::connect(&cutting, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = cutting.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // The header promises 100 bytes and only 10 follow. disconnectFromHost sends what is
            // pending before it closes, so the client sees a good status and then a body that ends
            // early.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"version\"");
            socket->disconnectFromHost();
        });
    });
    server.setHandler([](const RecordedRequest &) { return TestResponse::json(200, releaseBody("0.3.0")); });
    const QUrl cut(QStringLiteral("http://127.0.0.1:%1/downloads/latest.json").arg(cutting.serverPort()));
    // The cut answer counts as a failure of that endpoint alone, and the next one supplies the
    // release.
    const CheckResult result = check({ cut, at(server, "/downloads/latest.json") });
    ASSERT_TRUE(result) << result.error().toStdString();
    ASSERT_TRUE(result.value());
    EXPECT_EQ(result.value()->version, u"0.3.0");
}

TEST_F(UpdateFeed, ServerOfAnotherAuthorityIsNotTrusted)
{
    // This authority is made on the spot and never handed to the check, so nothing vouches for the
    // stranger's certificate.
    TestHttpServer stranger(TestAuthority::make().server,
        [](const RecordedRequest &) { return TestResponse::json(200, releaseBody("0.3.0")); });
    const CheckResult result = check({ at(stranger, "/downloads/latest.json") });
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().contains(u"SSL")) << result.error().toStdString();
    // The handshake fails before any HTTP is sent, so the server has no request to record.
    EXPECT_TRUE(stranger.requests().isEmpty());
}

TEST_F(UpdateFeed, CheckDestroyedMidRequestNeverAnswers)
{
    // The handler offers a newer release, so a callback that survived the check would have
    // something to deliver.
    server.setHandler([](const RecordedRequest &) { return TestResponse::json(200, releaseBody("0.3.0")); });
    server.hold("/held");
    bool answered = false;
    auto feed = FeedCheck::make(
        UpdaterConfig { { at(server, "/held") }, QStringLiteral("a2V5") }, program, { authority->certificate });
    ASSERT_TRUE(feed);
    feed.value()->check([&](const CheckResult &) { answered = true; });
    // The request must have reached the server before the check is destroyed; otherwise the test
    // would cover a check that had not yet sent anything.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    std::move(feed).value().reset();
    // Released only after the check is gone, so the answer arrives with nobody left to take it.
    server.answerHeld();
    // A later check's answer comes after anything the first one could still have delivered.
    ASSERT_TRUE(check({ at(server, "/later") }));
    EXPECT_FALSE(answered);
}

TEST_F(UpdateFeed, PackageArrivesWholeInMemory)
{
    // 3 MiB and 7 bytes, 3145735 in all, so the last piece is an odd remainder whatever power of
    // two the data is read in.
    QByteArray package(3 * 1024 * 1024 + 7, '\0');
    // The bytes run 0, 138, 25 and so on, repeating every 251. As 251 is prime, a lost or swapped
    // block of a power-of-two size shows up in the comparison. The product reaches about 25
    // billion, too much for a 32-bit index.
    for (qsizetype i = 0; i < package.size(); ++i)
        package[i] = char(i * 7919 % 251);
    server.setHandler([&](const RecordedRequest &) { return TestResponse { 200, "OK", {}, package }; });
    const auto downloaded = download(at(server, "/parlora.tar.gz"));
    ASSERT_TRUE(downloaded) << downloaded.error().toStdString();
    // Compared as a bool, so that a mismatch does not print megabytes of bytes.
    EXPECT_TRUE(downloaded.value() == package);
    const RecordedRequest &request = server.requests().first();
    EXPECT_EQ(request.headers.value("accept"), "application/octet-stream");
    EXPECT_EQ(request.headers.value("user-agent"), "Parlora-Updater/0.2.0");
}

TEST_F(UpdateFeed, DownloadFailureNamesTheStatusWithItsStandardPhrase)
{
    // The server's own phrase is Nope, yet the message says Not Found: the phrase is derived from
    // the number 404.
    server.setHandler([](const RecordedRequest &) { return TestResponse { 404, "Nope", {}, "gone" }; });
    const auto downloaded = download(at(server, "/parlora.tar.gz"));
    ASSERT_FALSE(downloaded);
    EXPECT_EQ(downloaded.error(), u"`Download request failed with status: 404 Not Found`");
}

// A Qt message handler is a plain function and cannot capture, so the running test leaves the
// address of its list here. It must be set before keepWarning is installed.
QStringList *warnings = nullptr;

// Keeps the updater's warnings and drops everything else while installed, so unrelated Qt messages
// cannot upset the exact comparison in the test.
void keepWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("parlora.updater"))
        warnings->append(message);
}

TEST_F(UpdateFeed, PlainHttpDownloadOnlyWarns)
{
    QStringList seen;
    warnings = &seen;
    // Switches the category's warnings on whatever its default level is; the empty rules below
    // clear this again.
    QLoggingCategory::setFilterRules(QStringLiteral("parlora.updater.warning=true"));
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    TestHttpServer plain([](const RecordedRequest &) { return TestResponse { 200, "OK", {}, "package" }; });
    const QUrl url = at(plain, "/parlora.tar.gz");
    const auto downloaded = download(url);
    // Put back before the first assertion: a failed ASSERT returns at once and would leave the
    // handler writing to a list that no longer exists.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules({});

    ASSERT_TRUE(downloaded) << downloaded.error().toStdString();
    EXPECT_EQ(downloaded.value(), "package");
    // Exactly one warning, and the download has still succeeded.
    EXPECT_EQ(seen,
        QStringList {
            QStringLiteral("the update download URL %1 does not use the `https` protocol").arg(url.toString()) });
}

} // namespace
