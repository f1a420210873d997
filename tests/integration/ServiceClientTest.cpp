/*
 * Runs a ServiceClient over real HTTP against a server inside the test process and checks both
 * ends: the requests the server recorded, and the records or ApiErrors handed to the callbacks. A
 * test sets a handler where the response matters, starts an operation through call(), which waits
 * for its callback, and then reads the server's log. Requests sent without waiting may arrive in
 * any order, so those tests wait for the expected number before looking at them.
 */
#include "ui/core/service/ServiceClient.h"

#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/errors/UserMessage.h"
#include "ui/core/service/NetworkTransport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <list>

using namespace parlora;
using namespace parlora::test;

namespace {

class ServiceClientTest : public ::testing::Test
{
protected:
    // Requests live as long as the transport, so every client made here stays until the test ends.
    ServiceClient &client(const QString &token = QStringLiteral("tok-123"), const QString &suffix = {})
    {
        // The suffix is joined to the base URL unchanged, which lets a test add slashes. The token
        // is captured by value because the client may ask for it after this call has returned.
        return clients.emplace_back(
            createServiceClient({ QString::fromUtf8(server.baseUrl()) + suffix, [token] { return token; }, {} }));
    }

    // T has to be named by the caller, since it can't be deduced from a lambda that takes its
    // callback as auto.
    template <typename T, typename Call>
    Result<T, ApiError> call(Call &&operation)
    {
        return await<T, ApiError>(std::forward<Call>(operation));
    }

    // Gets the error that a usage request yields for the given response. The handler copies the
    // response because it stays installed after this method returns.
    ApiError failure(TestResponse response)
    {
        server.setHandler([response](const RecordedRequest &) { return response; });
        auto result = call<UsageRecord>([&](auto done) { client().usage(done); });
        // ASSERT can't be used in a function that returns a value. After an unexpected success a
        // default ApiError is returned, as there is no error to read.
        EXPECT_FALSE(result.ok());
        return result.ok() ? ApiError {} : result.error();
    }

    TestHttpServer server;
    // A list keeps its elements in place, so references from client() stay valid while later calls
    // add more clients; a vector could move them. Declared after the server, so the clients are
    // destroyed first.
    std::list<ServiceClient> clients;
};

TEST_F(ServiceClientTest, ReadsRecordsAndSendsTheToken)
{
    server.setHandler([](const RecordedRequest &) {
        // The extra field is one the record doesn't have; it must be passed over, not turn the
        // answer into an error.
        return TestResponse::json(200, R"({"languages":[{"code":"en","name":"English"}],
                                           "auto_detect":true,"translation":false,"extra":1})");
    });
    auto result = call<LanguageCatalog>([&](auto done) { client().languages(done); });
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.value().languages.size(), 1);
    EXPECT_EQ(result.value().languages[0].name, "English");
    EXPECT_TRUE(result.value().autoDetect);

    const RecordedRequest &request = server.requests().last();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/v1/languages");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer tok-123");
    // A GET has no body here, so it must not claim a type for one.
    EXPECT_FALSE(request.headers.contains("content-type"));
}

TEST_F(ServiceClientTest, TrailingSlashesOnTheBaseUrlChangeNothing)
{
    // This request isn't waited for, so it may reach the server before or after the next one.
    // Hence the wait for both, and the sort before comparing.
    client(QStringLiteral("t"), QStringLiteral("///")).history(5, [](auto) {});
    auto result = call<HistoryList>([&](auto done) { client(QStringLiteral("t"), QStringLiteral("/")).history(done); });
    ASSERT_TRUE(result.ok());
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2; }));
    QList<QByteArray> targets { server.requests()[0].target, server.requests()[1].target };
    std::sort(targets.begin(), targets.end());
    // Sorted as bytes, "limit=20" comes before "limit=5", because '2' is less than '5'. The 20 is
    // what history() asks for when no limit is given.
    EXPECT_EQ(targets, (QList<QByteArray> { "/v1/history?limit=20", "/v1/history?limit=5" }));
}

TEST_F(ServiceClientTest, SignInSendsJsonWithoutAuthorization)
{
    server.setHandler([](const RecordedRequest &) { return TestResponse::json(200, R"({"access_token":"abc"})"); });
    // An empty token must leave the header out altogether, not send a bare "Bearer". The quotes in
    // the password have to be escaped in the JSON, so the body is parsed below instead of being
    // compared as text.
    auto result = call<TokenAnswer>([&](auto done) { client(QString()).login("a@b.c", "pw \"quoted\"", done); });
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().accessToken, "abc");

    const RecordedRequest &request = server.requests().last();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/auth/login");
    EXPECT_FALSE(request.headers.contains("authorization"));
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value("email").toString(), "a@b.c");
    EXPECT_EQ(body.value("password").toString(), "pw \"quoted\"");
}

TEST_F(ServiceClientTest, TranscribeSendsTheFormInOrder)
{
    struct Case {
        QString mediaType;
        QByteArray fileName;
        TranscribeOptions options;
        QByteArray language;
        QByteArray translate;
    };
    // Options left at their defaults are still sent, as "auto" and "false". The media type decides
    // the file name: audio/mp4 gives clip.mp4, while an empty type falls back to clip.webm and the
    // part's own type stays empty.
    const QList<Case> cases {
        { "audio/webm;codecs=opus", "clip.webm", {}, "auto", "false" },
        { "audio/mp4", "clip.mp4", { "de", true }, "de", "true" },
        { "", "clip.webm", { "en", false }, "en", "false" },
    };
    server.setHandler([](const RecordedRequest &) {
        return TestResponse::json(200, R"({"text":"Hello.","word_count":1,"language":null,"translated":false,
                                           "usage":{"words_used":12,"word_limit":2000}})");
    });
    // The length is given because the data holds a NUL, where a plain C string would end: 6 + 6 +
    // 2 + 16 bytes, plus the literal's closing NUL, make 31. The literal is split because the b of
    // "binary" is a hex digit and would be read into the \xff escape. The line break and dashes
    // imitate a multipart boundary, which must not cut the audio short.
    const QByteArray audio("\x1a\x45\xdf\xa3\x00\xff"
                           "binary\r\n--not-a-boundary",
        31);
    for (const Case &c : cases) {
        auto result = call<TranscriptionResult>([&](auto done) {
            client().transcribe({ audio, c.mediaType }, "formal", c.options, done);
        });
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value().text, "Hello.");
        // A null in the answer reads as no value, not as an empty string.
        EXPECT_EQ(result.value().language, std::nullopt);
        EXPECT_EQ(result.value().usage->wordLimit, 2000);

        const RecordedRequest &request = server.requests().last();
        EXPECT_EQ(request.target, "/v1/transcribe");
        EXPECT_TRUE(request.headers.value("content-type").startsWith("multipart/form-data; boundary="));
        const QList<ParsedPart> parts = parseMultipart(request);
        // The parts are checked by position, so their order is part of what is tested, and a fifth
        // one would fail here.
        ASSERT_EQ(parts.size(), 4);
        EXPECT_EQ(parts[0].name, "audio");
        EXPECT_EQ(parts[0].fileName, c.fileName);
        EXPECT_EQ(parts[0].contentType, c.mediaType.toUtf8());
        EXPECT_EQ(parts[0].data, audio);
        EXPECT_EQ(parts[1].name, "tone");
        EXPECT_EQ(parts[1].data, "formal");
        // A file name would mark the part as an upload, while the tone is a plain form field.
        EXPECT_FALSE(parts[1].hasFileName);
        EXPECT_EQ(parts[2].name, "language");
        EXPECT_EQ(parts[2].data, c.language);
        EXPECT_EQ(parts[3].name, "translate");
        EXPECT_EQ(parts[3].data, c.translate);
    }
}

TEST_F(ServiceClientTest, RequestShapesOfTheOtherOperations)
{
    // Seven operations are started without waiting and only the last is awaited. Its answer says
    // nothing about the others, so the test goes on to wait until all eight requests are recorded.
    ServiceClient &c = client();
    c.getDictionary([](auto) {});
    c.putDictionary({ "Parlora", "Kubernetes" }, [](auto) {});
    c.settings([](auto) {});
    c.updateSettings(PrivacySettings { .saveAudio = false }, [](auto) {});
    c.deleteRecordings([](auto) {});
    c.deleteHistory([](auto) {});
    c.registerAccount("x@y.z", "pw", [](auto) {});
    auto last = call<DeletionBatch>([&](auto done) { c.deleteAccount(done); });
    ASSERT_TRUE(last.ok());
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 8; }));
    // Each request becomes "method target type body". One with neither type nor body ends in two
    // spaces, which the expected strings below must keep. They are searched for, not indexed, as
    // the order of arrival isn't fixed.
    QList<QByteArray> seen;
    for (const RecordedRequest &request : server.requests())
        seen.append(
            request.method + ' ' + request.target + ' ' + request.headers.value("content-type") + ' ' + request.body);
    EXPECT_TRUE(seen.contains("GET /v1/dictionary  "));
    EXPECT_TRUE(seen.contains(R"(PUT /v1/dictionary application/json {"terms":["Parlora","Kubernetes"]})"));
    EXPECT_TRUE(seen.contains("GET /v1/me/settings  "));
    // The exact match shows that only the setting that was given is sent. Settings left unset must
    // not appear, or the update would touch them too.
    EXPECT_TRUE(seen.contains(R"(PATCH /v1/me/settings application/json {"save_audio":false})"));
    EXPECT_TRUE(seen.contains("DELETE /v1/me/recordings  "));
    EXPECT_TRUE(seen.contains("DELETE /v1/me/history  "));
    EXPECT_TRUE(seen.contains(R"(POST /v1/auth/register application/json {"email":"x@y.z","password":"pw"})"));
    EXPECT_TRUE(seen.contains("DELETE /v1/me  "));
}

TEST_F(ServiceClientTest, HistoryAudioYieldsTheRawBytesWithTheirType)
{
    // Three control bytes and nine characters make the 12; the length is needed because the first
    // byte is NUL. The brace makes the data begin like JSON, so an attempt to parse it would show.
    const QByteArray bytes("\x00\x01\x02{not json", 12);
    server.setHandler([&](const RecordedRequest &) {
        return TestResponse { 200, "OK", { { "Content-Type", "audio/webm;codecs=opus" } }, bytes };
    });
    auto result = call<AudioData>([&](auto done) { client().historyAudio("42", done); });
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().bytes, bytes);
    EXPECT_EQ(result.value().mediaType, "audio/webm;codecs=opus");
    EXPECT_EQ(server.requests().last().target, "/v1/history/42/audio");
}

TEST_F(ServiceClientTest, ASuccessThatIsNotJsonReadsAsAnEmptyRecord)
{
    server.setHandler([](const RecordedRequest &) { return TestResponse { 200, "OK", {}, "<html>hello</html>" }; });
    auto result = call<TranscriptionResult>([&](auto done) {
        client().transcribe({ "x", "audio/webm" }, "neutral", {}, done);
    });
    // A 200 counts as a success whatever its body holds, with the fields left at their defaults. A
    // caller that needs a text must look at it and not rely on ok() alone.
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().text.isEmpty());
}

TEST_F(ServiceClientTest, ErrorResponsesBecomeApiErrors)
{
    ApiError e = failure(TestResponse { 401, "Unauthorized", {}, R"({"error":"unauthorized","message":"Bad token"})" });
    EXPECT_EQ(e.status, 401);
    EXPECT_EQ(e.code, "unauthorized");
    EXPECT_EQ(e.message, "Bad token");
    EXPECT_TRUE(isUnauthorized(e));
    // For a code it knows, userMessage uses its own sentence and not the server's "Bad token".
    EXPECT_EQ(userMessage(e), "Your session has expired. Please sign in again.");

    // With no JSON to read, the code falls back to unknown_error and the message to the HTTP
    // reason phrase. The request ID comes from the header and is added to the user's sentence as a
    // reference.
    e = failure(TestResponse { 500, "Backend Melted", { { "X-Request-ID", "req-99" } }, "<html>oops</html>" });
    EXPECT_EQ(e.code, "unknown_error");
    EXPECT_EQ(e.message, "Backend Melted");
    EXPECT_EQ(e.requestId, "req-99");
    EXPECT_EQ(userMessage(e), "Backend Melted (Ref: req-99)");

    e = failure(
        TestResponse { 503, "Unavailable", { { "X-Request-ID", "r1" } }, R"({"error":"stt_failed","message":"x"})" });
    // The known code wins over the server's message "x", and the reference is still added.
    EXPECT_EQ(userMessage(e), "Speech recognition failed. Please try again. (Ref: r1)");

    e = failure(
        TestResponse::json(429, R"({"error":"quota_exceeded","message":"Quota","resets_at":"2026-12-21T00:00:00Z"})"));
    EXPECT_EQ(e.resetsAt, "2026-12-21T00:00:00Z");
    e = failure(TestResponse::json(429, R"({"error":"quota_exceeded","message":"Quota"})"));
    // The reset time is optional: the same code without it is still reported as the quota error.
    EXPECT_EQ(e.resetsAt, std::nullopt);
    EXPECT_EQ(userMessage(e), "You've used all your free words for this week.");

    e = failure(TestResponse::json(409, R"({"error":"brand_new_code","message":"Something specific."})"));
    // A code without a sentence of its own shows the server's message.
    EXPECT_EQ(userMessage(e), "Something specific.");

    // Numbers where texts belong count as missing, so the code falls back as it does for a body
    // that isn't JSON.
    e = failure(TestResponse { 404, "", {}, R"({"error":42,"message":7})" });
    EXPECT_EQ(e.code, "unknown_error");
    EXPECT_EQ(e.requestId, std::nullopt);

    // Empty texts say nothing either: the user still reads a sentence.
    e = failure(TestResponse { 502, "Bad Gateway", {}, R"({"error":"","message":""})" });
    EXPECT_EQ(e.code, "unknown_error");
    EXPECT_EQ(userMessage(e), "Bad Gateway");
}

TEST_F(ServiceClientTest, TheTokenNeverFollowsARedirectToAnotherOrigin)
{
    // A second server listens on a port of its own, which makes it another origin although the
    // host is the same.
    TestHttpServer elsewhere;
    server.setHandler([&](const RecordedRequest &request) {
        if (request.target == "/v1/usage")
            return TestResponse { 302, "Found", { { "Location", elsewhere.baseUrl() + "/v1/usage" } }, {} };
        return TestResponse::json(200, "{}");
    });
    auto result = call<UsageRecord>([&](auto done) { client().usage(done); });
    EXPECT_FALSE(result.ok());
    // The client reports the redirect as a failure. The empty log shows that no request went there
    // at all, with or without the token.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(ServiceClientTest, NoServerListeningIsANetworkError)
{
    // Listening without naming a port lets the system pick a free one. Closing the probe leaves a
    // port where nothing is expected to answer, so no fixed number has to be free on the machine.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString closedUrl = "http://127.0.0.1:" + QString::number(probe.serverPort());
    probe.close();
    ServiceClient unreachable = createServiceClient({ closedUrl, [] { return QStringLiteral("t"); }, {} });

    auto result = call<UsageRecord>([&](auto done) { unreachable.usage(done); });
    ASSERT_FALSE(result.ok());
    // No HTTP response came, so there is no status to report and it stays 0.
    EXPECT_EQ(result.error().status, 0);
    EXPECT_EQ(result.error().code, "network_error");
    EXPECT_EQ(result.error().message, "Network request failed.");
}

TEST_F(ServiceClientTest, AServerThatFallsSilentIsANetworkErrorAfterTheSilenceLimit)
{
    server.hold("/v1/usage");
    // A limit of 300 ms keeps the test short. The transport is passed in here, where the other
    // clients leave that field empty.
    auto transport = std::make_shared<NetworkTransport>(std::chrono::milliseconds(300));
    ServiceClient client
        = createServiceClient({ QString::fromUtf8(server.baseUrl()), [] { return QStringLiteral("t"); }, transport });

    auto result = call<UsageRecord>([&](auto done) { client.usage(done); });
    ASSERT_FALSE(result.ok());
    // Tells silence apart from a failed connection, which gives the same error code.
    EXPECT_EQ(server.heldCount(), 1) << "the request reached the server, which never answered";
    EXPECT_EQ(result.error().code, "network_error");
    EXPECT_EQ(userMessage(result.error()), "Can't reach the Parlora server. Check the server URL and your connection.");
    server.answerHeld();
}

} // namespace
