#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>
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

// What an HTTPS server presents: its certificate (chain first) and the certificate's private key.
struct TlsIdentity {
    QList<QSslCertificate> chain;
    QSslKey key;
};

// A minimal HTTP/1.1 server on 127.0.0.1 for tests: answers each request with what the handler
// returns and keeps every request it saw.
class TestHttpServer : public QObject
{
public:
    using Handler = std::function<TestResponse(const RecordedRequest &)>;

    explicit TestHttpServer(Handler handler = {});
    // Serves HTTPS as `identity`, on `port` when one is given (an address built into a program). A
    // port it cannot have fails the test.
    explicit TestHttpServer(TlsIdentity identity, Handler handler = {}, quint16 port = 0);
    QByteArray baseUrl() const; // "http://127.0.0.1:<port>", or "https://..."
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<RecordedRequest> &requests() const { return m_requests; }

    // While held, requests whose target starts with `prefix` wait for answer().
    void hold(const QByteArray &prefix) { m_holdPrefix = prefix; }
    int heldCount() const { return int(m_held.size()); }
    // Answers the oldest held request (with the handler's answer when none is given).
    void answerHeld(std::optional<TestResponse> response = std::nullopt);

    // Requests whose target starts with `prefix` get a 200 whose body never ends: bytes as fast as
    // the client takes them, until it hangs up or endlessLimit bytes have gone, when the server
    // hangs up instead.
    void answerEndlessly(const QByteArray &prefix) { m_endlessPrefix = prefix; }
    static constexpr qint64 endlessLimit = qint64 { 64 } * 1024 * 1024;
    // The body bytes sent so far in such answers.
    qint64 endlessBytesSent() const { return m_endlessSent; }

private:
    void acceptPending();
    void serve(class QTcpSocket *socket);
    void sendEndlessly(QTcpSocket *socket);

    std::unique_ptr<QTcpServer> m_server;
    Handler m_handler;
    QList<RecordedRequest> m_requests;
    QByteArray m_holdPrefix;
    QList<std::pair<QPointer<QTcpSocket>, RecordedRequest>> m_held;
    QByteArray m_endlessPrefix;
    qint64 m_endlessSent = 0;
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
