/*
 * Runs a small HTTP or HTTPS server on the event loop of its own thread, and parses the multipart
 * bodies it records. New connections go through acceptPending() to serve(), where bytes are
 * buffered, cut into requests by takeRequest() and recorded, then held, streamed by
 * sendEndlessly() or answered through encodeResponse(). The hold and endless prefixes are looked
 * at when a request is complete, so a test sets them before its client sends. The event loop must
 * keep running while a client waits for its answer.
 */
#include "tests/support/TestHttpServer.h"

#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace parlora::test {
namespace {

// Takes the first request off `buffer` once it is complete there.
std::optional<RecordedRequest> takeRequest(QByteArray &buffer)
{
    // Nothing leaves the buffer before the whole request is there, so the caller can add bytes and
    // simply call again.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    // value() gives an empty array where [] would assert, so a short request line leaves the
    // target empty.
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Splitting at LF left a CR on each line, which trimmed() takes off. Of a repeated header
        // the last value stays, as insert() replaces.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's CRLF CRLF: with headerEnd 50 and length 10 the request is complete
    // at 64 bytes.
    if (buffer.size() < headerEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headerEnd + 4, length);
    // Bytes past this request stay, as the start of the next one on the same connection.
    buffer.remove(0, headerEnd + 4 + length);
    return request;
}

QByteArray encodeResponse(const TestResponse &response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // The length tells the client where the body ends while the connection stays open. It is added
    // here, so a handler that lists it too would send it twice.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    return out + response.body;
}

// A client that sends its body in several writes without TCP_NODELAY (Qt's HTTP client does) holds
// the last of them until the previous ones are acknowledged; once a response has been sent, Linux
// delays those acknowledgements by some 40 ms. The option lasts until the next response only.
void acknowledgeAtOnce(const QTcpSocket &socket)
{
    const int on = 1;
    setsockopt(int(socket.socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// A test must not go on to talk to whatever holds the port.
void listen(QTcpServer &server, quint16 port)
{
    // ADD_FAILURE() marks the test failed without ending it. A server that is not listening
    // reports port 0, so baseUrl() does not lead to the port's other owner.
    if (!server.listen(QHostAddress::LocalHost, port))
        ADD_FAILURE() << "the test's HTTP server cannot listen on 127.0.0.1:" << port << ": "
                      << server.errorString().toStdString();
}

} // namespace

TestResponse TestResponse::json(int status, const QByteArray &body, const QByteArray &reason)
{
    return { status, reason, { { "Content-Type", "application/json" } }, body };
}

TestHttpServer::TestHttpServer(Handler handler)
    : m_server(std::make_unique<QTcpServer>()), m_handler(std::move(handler))
{
    connect(m_server.get(), &QTcpServer::newConnection, this, [this] { acceptPending(); });
    // Port 0 lets the system pick a free port, which baseUrl() reads back.
    listen(*m_server, 0);
}

TestHttpServer::TestHttpServer(TlsIdentity identity, Handler handler, quint16 port) : m_handler(std::move(handler))
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(identity.chain);
    tls.setPrivateKey(identity.key);
    server->setSslConfiguration(tls);
    // A TLS connection is pending only once its handshake is done.
    connect(server.get(), &QSslServer::pendingConnectionAvailable, this, [this] { acceptPending(); });
    m_server = std::move(server);
    listen(*m_server, port);
}

QByteArray TestHttpServer::baseUrl() const
{
    // m_server is kept as the base type, so the cast is what tells an HTTPS server from a plain
    // one.
    const bool tls = qobject_cast<QSslServer *>(m_server.get()) != nullptr;
    return (tls ? "https" : "http") + QByteArray("://127.0.0.1:") + QByteArray::number(m_server->serverPort());
}

void TestHttpServer::acceptPending()
{
    // Takes all that are waiting, so a later signal that finds the queue empty does no harm.
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        serve(socket);
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The buffer belongs to the lambda, one per connection, and keeps a partial request between
    // reads; that is why the lambda is mutable.
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer = QByteArray()]() mutable {
        buffer += socket->readAll();
        acknowledgeAtOnce(*socket);
        // One read can bring several requests, or only part of one.
        while (const std::optional<RecordedRequest> request = takeRequest(buffer)) {
            m_requests.append(*request);
            // Every target starts with an empty prefix, so an empty one has to mean "off". Holding
            // is checked first and wins when both prefixes match.
            if (!m_holdPrefix.isEmpty() && request->target.startsWith(m_holdPrefix)) {
                m_held.append({ socket, *request });
                continue;
            }
            if (!m_endlessPrefix.isEmpty() && request->target.startsWith(m_endlessPrefix)) {
                sendEndlessly(socket);
                continue;
            }
            socket->write(encodeResponse(m_handler ? m_handler(*request) : TestResponse::json(200, "{}")));
        }
    });
}

void TestHttpServer::sendEndlessly(QTcpSocket *socket)
{
    // No length: the body ends only when the connection does.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
    const QByteArray chunk(qsizetype { 64 } * 1024, '7');
    // The lambda below is copied into each connection; the shared counter makes all the copies
    // count the same bytes.
    const auto sent = std::make_shared<qint64>(0);
    // A TLS socket takes any amount at once and keeps it encrypted until the peer reads it.
    const auto *tls = qobject_cast<QSslSocket *>(socket);
    const auto waiting = [socket, tls] { return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0); };
    const auto more = [this, socket, chunk, sent, waiting] {
        // Stops filling at 256 KiB unsent (4 chunks of 64 KiB) and resumes when a signal reports
        // bytes written, so a slow client does not make the server buffer the whole 64 MiB.
        while (socket->state() == QAbstractSocket::ConnectedState && waiting() < 4 * chunk.size()
            && *sent < endlessLimit) {
            const qint64 written = socket->write(chunk);
            if (written <= 0)
                return;
            *sent += written;
            m_endlessSent += written;
        }
        if (*sent >= endlessLimit)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    if (tls)
        connect(tls, &QSslSocket::encryptedBytesWritten, socket, more);
    more();
}

void TestHttpServer::answerHeld(std::optional<TestResponse> response)
{
    if (m_held.isEmpty())
        return;
    // The entry is used up even when its client has hung up; the QPointer is null then and no
    // answer is written. Without a given response, the handler set now answers, not the one set
    // when the request came.
    auto [socket, request] = m_held.takeFirst();
    if (socket)
        socket->write(encodeResponse(response ? *response
                : m_handler                   ? m_handler(request)
                                              : TestResponse::json(200, "{}")));
}

QList<ParsedPart> parseMultipart(const RecordedRequest &request)
{
    static const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto match = boundaryPattern.match(QString::fromUtf8(request.headers.value("content-type")));
    if (!match.hasMatch())
        return {};
    const QByteArray delimiter = "--" + match.captured(1).toUtf8();

    QList<ParsedPart> parts;
    qsizetype from = request.body.indexOf(delimiter);
    while (from >= 0) {
        const qsizetype start = from + delimiter.size() + 2; // past CRLF
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, start);
        // The closing delimiter has no other after it, so the search fails there and the loop ends
        // without making a part of it.
        if (next < 0)
            break;
        const QByteArray raw = request.body.mid(start, next - start);
        const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
        ParsedPart part;
        for (const QByteArray &line : raw.left(headerEnd).split('\n')) {
            const QByteArray header = line.trimmed();
            if (header.toLower().startsWith("content-type:"))
                part.contentType = header.mid(13).trimmed();
            // The leading "; " class keeps this from matching the end of filename="a.png", where
            // an "e" stands before "name=".
            static const QRegularExpression name(QStringLiteral("[; ]name=\"([^\"]*)\""));
            static const QRegularExpression file(QStringLiteral("filename=\"([^\"]*)\""));
            if (const auto m = name.match(QString::fromUtf8(header)); m.hasMatch())
                part.name = m.captured(1).toUtf8();
            if (const auto m = file.match(QString::fromUtf8(header)); m.hasMatch()) {
                part.fileName = m.captured(1).toUtf8();
                // Tells filename="" from a part with no filename at all; fileName is empty in
                // both.
                part.hasFileName = true;
            }
        }
        part.data = raw.mid(headerEnd + 4);
        parts.append(part);
        // Skips only the CRLF, so that `from` is again at the start of a delimiter, as the loop
        // expects.
        from = next + 2;
    }
    return parts;
}

} // namespace parlora::test
