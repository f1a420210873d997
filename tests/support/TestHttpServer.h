#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>
#include <utility>

namespace parlora::test {

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query, as sent
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct TestResponse {
    int status = 200;
    QByteArray reason = "OK";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static TestResponse json(int status, const QByteArray &body, const QByteArray &reason = "Status");
};

// A minimal HTTP/1.1 server on 127.0.0.1 for tests: answers each request with what the handler
// returns and keeps every request it saw.
class TestHttpServer : public QObject
{
public:
    using Handler = std::function<TestResponse(const RecordedRequest &)>;

    explicit TestHttpServer(Handler handler = {});
    QByteArray baseUrl() const;
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<RecordedRequest> &requests() const { return m_requests; }

private:
    void serve(class QTcpSocket *socket);

    QTcpServer m_server;
    Handler m_handler;
    QList<RecordedRequest> m_requests;
};

// One part of a multipart/form-data body.
struct ParsedPart {
    QByteArray name;
    QByteArray fileName; // empty when the part is no file
    QByteArray contentType;
    QByteArray data;
    bool hasFileName = false;
};

QList<ParsedPart> parseMultipart(const RecordedRequest &request);

} // namespace parlora::test
