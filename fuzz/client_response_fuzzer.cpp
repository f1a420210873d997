/*
 * Feeds made-up service answers to the real service client and checks what its callers are told.
 * The input's first line names an operation and a status; the rest becomes the headers and body.
 * The operation is looked up in a table and called on a client whose transport replies with that
 * response instead of using the network. The callback passed along holds the checks, and a broken
 * one aborts, which the fuzzer records as a crash.
 */
#include "fuzz/FuzzSupport.h"
#include "ui/core/errors/UserMessage.h"
#include "ui/core/service/ServiceClient.h"

#include <functional>
#include <map>
#include <memory>

using namespace parlora;

namespace {

// The service's answer to one operation, as the network would deliver it:
// "<operation> <status> <reason>", header lines, an empty line, the body.
struct Exchange {
    // The key into the table of operations; it is not part of the response the client sees.
    QByteArray operation;
    HttpResponse response;
};

// "usage 404 Not Found", a line "A: b", an empty line and "{}" become the operation "usage",
// status 404, reason "Not Found", header A with value "b" and body "{}". No input is refused here:
// missing parts stay empty, and a status that is not a number is 0.
Exchange exchangeFrom(const QByteArray &input)
{
    Exchange exchange;
    // The first empty line ends the head, so later ones belong to the body. Without one, the whole
    // input is head.
    const qsizetype headEnd = input.indexOf("\n\n");
    const QByteArray head = headEnd < 0 ? input : input.left(headEnd);
    exchange.response.body = headEnd < 0 ? QByteArray() : input.mid(headEnd + 2);
    QByteArrayList lines = head.split('\n');
    // Splitting yields at least one element even for empty input, so there is always a first line
    // to take.
    const QByteArrayList first = lines.takeFirst().split(' ');
    exchange.operation = first.value(0);
    exchange.response.status = first.value(1).toInt();
    exchange.response.statusText = first.mid(2).join(' ');
    for (const QByteArray &line : lines) {
        // Splits at the first colon, so a value may contain more of them. Lines without a colon or
        // with nothing before it are skipped.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            exchange.response.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
    }
    return exchange;
}

// Answers every request at once with the same response.
class ReplayTransport final : public HttpTransport
{
public:
    HttpResponse response;

    // Ignores the request and calls back before returning, so no event loop is needed. It never
    // reports a transport error; those are outside what this fuzzer covers.
    void send(HttpRequest, Callback<HttpResponse, TransportError> done) override { done(response); }
};

// Every operation's reply: the record it reads, or an error whose sentence the user can read.
template <typename T>
Callback<T, ApiError> checked(int status)
{
    // The status is copied into the callback, to be compared with the outcome. A 204 or 299 has to
    // give a record whatever its body holds, while a 0, 302 or 500 has to give an error.
    return [status](Result<T, ApiError> result) {
        const bool success = status >= 200 && status <= 299;
        fuzz::require(result.ok() == success, "a 2xx status is a record, any other an error");
        if (result.ok())
            return;
        const ApiError &error = result.error();
        fuzz::require(error.status == status, "the error keeps the status");
        fuzz::require(!error.code.isEmpty() && !error.message.isEmpty(), "the error has a code and a message");
        // Goes through the same function that words errors for the user, so an unusual status or
        // code must not leave them with an empty sentence.
        fuzz::require(!userMessage(Error(error)).isEmpty(), "the user is told something");
    };
}

using Operation = std::function<void(const ServiceClient &, int status)>;

// Built once and reused for every input, which is why the status is passed at the call rather than
// stored. The arguments of the calls are fixed; only the answer varies. A new operation needs an
// entry here, with the record type its callback takes.
const std::map<QByteArray, Operation> &operations()
{
    static const std::map<QByteArray, Operation> table {
        { "register",
            [](const ServiceClient &c, int s) { c.registerAccount("a@b.c", "password", checked<TokenAnswer>(s)); } },
        { "login", [](const ServiceClient &c, int s) { c.login("a@b.c", "password", checked<TokenAnswer>(s)); } },
        { "transcribe",
            [](const ServiceClient &c, int s) {
                c.transcribe({ "clip", "audio/webm" }, "neutral", {}, checked<TranscriptionResult>(s));
            } },
        { "languages", [](const ServiceClient &c, int s) { c.languages(checked<LanguageCatalog>(s)); } },
        { "usage", [](const ServiceClient &c, int s) { c.usage(checked<UsageRecord>(s)); } },
        { "dictionary", [](const ServiceClient &c, int s) { c.getDictionary(checked<Dictionary>(s)); } },
        { "put-dictionary",
            [](const ServiceClient &c, int s) { c.putDictionary({ "term" }, checked<Dictionary>(s)); } },
        { "history", [](const ServiceClient &c, int s) { c.history(checked<HistoryList>(s)); } },
        { "audio", [](const ServiceClient &c, int s) { c.historyAudio("1", checked<AudioData>(s)); } },
        { "settings", [](const ServiceClient &c, int s) { c.settings(checked<PrivacySettings>(s)); } },
        { "update-settings", [](const ServiceClient &c, int s) { c.updateSettings({}, checked<Done>(s)); } },
        { "delete-recordings", [](const ServiceClient &c, int s) { c.deleteRecordings(checked<DeletionBatch>(s)); } },
        { "delete-history", [](const ServiceClient &c, int s) { c.deleteHistory(checked<DeletionBatch>(s)); } },
        { "delete-account", [](const ServiceClient &c, int s) { c.deleteAccount(checked<DeletionBatch>(s)); } },
    };
    return table;
}

} // namespace

// One operation of the service client and the answer it gets: the record it reads, or the error
// and the sentence the user sees.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Exchange exchange
        = exchangeFrom(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const auto operation = operations().find(exchange.operation);
    // Returning -1 tells libFuzzer to keep the input out of the corpus, so that it does not
    // collect inputs that reach no operation.
    if (operation == operations().end())
        return -1;
    // A new transport and client for each input, so that a crash can be reproduced from its input
    // alone.
    auto transport = std::make_shared<ReplayTransport>();
    transport->response = exchange.response;
    const ServiceClient client(
        { QStringLiteral("http://127.0.0.1:8787"), [] { return QStringLiteral("token"); }, transport });
    // The checks get the same status that the transport replays.
    operation->second(client, exchange.response.status);
    return 0;
}
