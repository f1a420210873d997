#include "fuzz/FuzzSupport.h"
#include "ui/core/errors/UserMessage.h"
#include "ui/core/service/ServiceClient.h"

#include <functional>
#include <memory>

using namespace parlora;

namespace {

// The service's answer, as the network would deliver it: "<status> <reason>", header lines,
// an empty line, the body.
HttpResponse responseFrom(const QByteArray &input)
{
    HttpResponse response;
    const qsizetype headEnd = input.indexOf("\n\n");
    const QByteArray head = headEnd < 0 ? input : input.left(headEnd);
    response.body = headEnd < 0 ? QByteArray() : input.mid(headEnd + 2);
    QByteArrayList lines = head.split('\n');
    const QByteArray statusLine = lines.takeFirst();
    const qsizetype space = statusLine.indexOf(' ');
    response.status = statusLine.left(space).toInt();
    response.statusText = space < 0 ? QByteArray() : statusLine.mid(space + 1);
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            response.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
    }
    return response;
}

// Answers every request at once with the same response.
class ReplayTransport final : public HttpTransport
{
public:
    HttpResponse response;

    void send(HttpRequest, Callback<HttpResponse, TransportError> done) override { done(response); }
};

// Every operation's reply: the record it reads, or an error whose sentence the user can read.
template <typename T>
Callback<T, ApiError> checked(int status)
{
    return [status](Result<T, ApiError> result) {
        const bool success = status >= 200 && status <= 299;
        fuzz::require(result.ok() == success, "a 2xx status is a record, any other an error");
        if (result.ok())
            return;
        const ApiError &error = result.error();
        fuzz::require(error.status == status, "the error keeps the status");
        fuzz::require(!error.code.isEmpty() && !error.message.isEmpty(), "the error has a code and a message");
        fuzz::require(!userMessage(Error(error)).isEmpty(), "the user is told something");
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto transport = std::make_shared<ReplayTransport>();
    transport->response = responseFrom(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const int status = transport->response.status;
    const ServiceClient client(
        { QStringLiteral("http://127.0.0.1:8787"), [] { return QStringLiteral("token"); }, transport });

    client.registerAccount("a@b.c", "password", checked<TokenAnswer>(status));
    client.login("a@b.c", "password", checked<TokenAnswer>(status));
    client.transcribe({ "clip", "audio/webm" }, "neutral", {}, checked<TranscriptionResult>(status));
    client.languages(checked<LanguageCatalog>(status));
    client.usage(checked<UsageRecord>(status));
    client.getDictionary(checked<Dictionary>(status));
    client.putDictionary({ "term" }, checked<Dictionary>(status));
    client.history(checked<HistoryList>(status));
    client.historyAudio("1", checked<AudioData>(status));
    client.settings(checked<PrivacySettings>(status));
    client.updateSettings({}, checked<Done>(status));
    client.deleteRecordings(checked<DeletionBatch>(status));
    client.deleteHistory(checked<DeletionBatch>(status));
    client.deleteAccount(checked<DeletionBatch>(status));
    return 0;
}
