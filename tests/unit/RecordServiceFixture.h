/*
 * Lets a test run a service client against a local HTTP server whose answers it controls. A
 * request goes from the client through the network transport to the server, whose handler looks up
 * method and target among the answers. A test changes an answer before the call that should get
 * it, and can then read back what the server received.
 */
#pragma once

#include "tests/support/FakeDesktopAdapter.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/service/NetworkTransport.h"
#include "ui/core/service/ServiceClient.h"

#include <QMap>

#include <gtest/gtest.h>

namespace parlora::test {

// A service on 127.0.0.1 that answers each route ("GET /v1/usage") as the test sets it, and the
// desktop as the record screen sees it.
class RecordServiceFixture : public ::testing::Test
{
protected:
    // The requests seen on a route, e.g. "PATCH /v1/me/settings".
    QList<RecordedRequest> requestsTo(const QByteArray &route) const
    {
        QList<RecordedRequest> found;
        for (const auto &request : server.requests()) {
            if (request.method + ' ' + request.target == route)
                found.append(request);
        }
        return found;
    }

    static TestResponse failure(int status, const QByteArray &code)
    {
        // The code goes into the JSON unescaped, so it must hold no quotes or backslashes.
        return TestResponse::json(status, R"({"error":")" + code + R"(","message":"x"})");
    }

    // Declared before the server because its handler reads this map on each request: the map must
    // exist first and be destroyed last.
    QMap<QByteArray, TestResponse> answers {
        { "GET /v1/usage", TestResponse::json(200, R"({"words_used":120,"word_limit":2000})") },
        { "GET /v1/languages", TestResponse::json(200, R"({"auto_detect":true,"translation":true,"languages":[
            {"code":"en","name":"English"},{"code":"de","name":"German"},{"code":"fr","name":"French"}]})") },
        { "GET /v1/me/settings", TestResponse::json(200, R"({"save_audio":false})") },
        { "PATCH /v1/me/settings", TestResponse::json(200, R"({"save_audio":true})") },
    };
    TestHttpServer server { [this](const RecordedRequest &request) {
        return answers.value(request.method + ' ' + request.target, failure(404, "not_found"));
    } };
    ServiceClient client = createServiceClient(
        { server.baseUrl(), [] { return std::optional<QString>("tok"); }, std::make_shared<NetworkTransport>() });
    FakeDesktopAdapter adapter;
    SettingsStore &store = adapter.storage();
};

} // namespace parlora::test
