/*
 * Builds the requests of the dictation service's HTTP API and turns the answers into typed results
 * or an ApiError. An endpoint method makes its request with request() or jsonRequest() and passes
 * it to fetchRecord() or fetch(); both end in send(), which adds the bearer token and sorts the
 * answers by status. The token is asked for anew with each request, so a changed one takes effect
 * with the next call.
 */
#include "ui/core/service/ServiceClient.h"

#include "base/BuildConfig.h"
#include "ui/core/service/Logging.h"
#include "ui/core/service/NetworkTransport.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace parlora {
namespace {

// A body that is not JSON, or whose top level is an array, gives an empty object. A successful
// answer then reads as a record of default values, and a failed one falls back to the substitutes
// in errorFromResponse().
QJsonObject jsonObjectOrEmpty(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// An empty text tells the user as little as none at all.
std::optional<QString> nonEmptyText(const QJsonObject &body, const char *key)
{
    const QString text = body.value(QLatin1String(key)).toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Takes what the body offers and fills the gaps: a 502 with an HTML page and the reason Bad
// Gateway becomes the code unknown_error with the message Bad Gateway.
ApiError errorFromResponse(const HttpResponse &response)
{
    const QJsonObject body = jsonObjectOrEmpty(response.body);
    ApiError error;
    error.status = response.status;
    error.code = nonEmptyText(body, "error").value_or(QStringLiteral("unknown_error"));
    // The service's own message comes first, then the HTTP reason phrase. HTTP/2 has no reason
    // phrase, hence the fixed text at the end.
    if (const auto message = nonEmptyText(body, "message"))
        error.message = *message;
    else if (!response.statusText.isEmpty())
        error.message = QString::fromUtf8(response.statusText);
    else
        error.message = QStringLiteral("Request failed.");
    const QJsonValue resetsAt = body.value(QLatin1String("resets_at"));
    if (resetsAt.isString())
        error.resetsAt = resetsAt.toString();
    // header() ignores case, which matters because HTTP/2 sends header names in lower case.
    if (const auto requestId = response.header("X-Request-ID"))
        error.requestId = QString::fromUtf8(*requestId);
    return error;
}

// The endpoint paths begin with a slash, so a base ending in api// is cut to api, and joining
// /v1/usage gives api/v1/usage without doubled slashes.
QString trimTrailingSlashes(QString url)
{
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace

// A transport passed in is shared with its giver; without one the client creates its own
// NetworkTransport.
ServiceClient::ServiceClient(ServiceClientConfig config)
    : m_baseUrl(trimTrailingSlashes(std::move(config.baseUrl)))
    , m_getToken(std::move(config.getToken))
    , m_transport(config.transport ? std::move(config.transport) : std::make_shared<NetworkTransport>())
{ }

// Base and path are joined as plain text, so the path must start with a slash and have its
// variable parts percent-encoded already.
HttpRequest ServiceClient::request(const char *method, const QString &path) const
{
    HttpRequest request;
    request.method = method;
    request.url = QUrl(m_baseUrl + path);
    return request;
}

HttpRequest ServiceClient::jsonRequest(const char *method, const QString &path, const QJsonObject &body) const
{
    HttpRequest json = request(method, path);
    json.headers.append({ QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json") });
    json.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return json;
}

void ServiceClient::send(HttpRequest request, Reply<HttpResponse> done) const
{
    // Without a token, or with an empty one, the request goes out without the header, which lets
    // registering and logging in work before there is a token.
    if (m_getToken) {
        const std::optional<QString> token = m_getToken();
        if (token && !token->isEmpty())
            request.headers.append({ QByteArrayLiteral("Authorization"), "Bearer " + token->toUtf8() });
    }
    // Both are copied before the request is moved away, because the log line needs them when the
    // answer comes. path() leaves out the query, so that is not logged.
    const QByteArray method = request.method;
    const QString path = request.url.path();
    // The handler captures copies and no pointer to the client, so it does not rely on this object
    // still being there.
    m_transport->send(std::move(request), [method, path, done = std::move(done)](auto result) {
        if (!result) {
            // The transport's message is replaced by a fixed one; status 0 and the code
            // network_error tell callers that no response came.
            done(err(
                ApiError { QStringLiteral("Network request failed."), 0, QStringLiteral("network_error"), {}, {} }));
            return;
        }
        HttpResponse response = std::move(result).value();
        // Redirects that were not followed end up here as well: 204 passes, 302 is a failure.
        if (response.status < 200 || response.status > 299) {
            ApiError error = errorFromResponse(response);
            qCInfo(lcService) << method << path << "failed:" << error.status << error.code;
            done(err(std::move(error)));
            return;
        }
        done(std::move(response));
    });
}

// Passes a failure on unchanged and calls read just for a successful response. The response is
// gone once the handler returns, so read has to return a value that owns its data.
template <typename T, typename Read>
void ServiceClient::fetch(HttpRequest request, Read read, Reply<T> done) const
{
    send(std::move(request), [read = std::move(read), done = std::move(done)](Result<HttpResponse, ApiError> result) {
        if (!result) {
            done(err(std::move(result).error()));
            return;
        }
        done(read(result.value()));
    });
}

// Record is deduced from the type of done, so an endpoint's signature alone selects the
// recordFromJson specialisation that reads its answer.
template <typename Record>
void ServiceClient::fetchRecord(HttpRequest request, Reply<Record> done) const
{
    fetch(
        std::move(request),
        [](const HttpResponse &response) { return recordFromJson<Record>(jsonObjectOrEmpty(response.body)); },
        std::move(done));
}

void ServiceClient::registerAccount(const QString &email, const QString &password, Reply<TokenAnswer> done) const
{
    fetchRecord(
        jsonRequest("POST", "/v1/auth/register", { { "email", email }, { "password", password } }), std::move(done));
}

void ServiceClient::login(const QString &email, const QString &password, Reply<TokenAnswer> done) const
{
    fetchRecord(
        jsonRequest("POST", "/v1/auth/login", { { "email", email }, { "password", password } }), std::move(done));
}

void ServiceClient::transcribe(
    const AudioData &clip, const QString &tone, const TranscribeOptions &options, Reply<TranscriptionResult> done) const
{
    // audio/mp4 gives clip.mp4; other media types, an empty one included, give clip.webm.
    const QString fileName = clip.mediaType.contains("mp4") ? "clip.mp4" : "clip.webm";
    HttpRequest upload = request("POST", "/v1/transcribe");
    // Form fields carry just text, so the flag is spelled out as true or false, and a language
    // that is not set is sent as auto.
    upload.form = QList<FormField> {
        { "audio", clip.bytes, fileName, clip.mediaType.toUtf8() },
        { "tone", tone.toUtf8(), {}, {} },
        { "language", options.language.value_or("auto").toUtf8(), {}, {} },
        { "translate", options.translate ? "true" : "false", {}, {} },
    };
    fetchRecord(std::move(upload), std::move(done));
}

void ServiceClient::languages(Reply<LanguageCatalog> done) const
{
    fetchRecord(request("GET", "/v1/languages"), std::move(done));
}

void ServiceClient::usage(Reply<UsageRecord> done) const
{
    fetchRecord(request("GET", "/v1/usage"), std::move(done));
}

void ServiceClient::getDictionary(Reply<Dictionary> done) const
{
    fetchRecord(request("GET", "/v1/dictionary"), std::move(done));
}

void ServiceClient::putDictionary(const QStringList &terms, Reply<Dictionary> done) const
{
    // The caller gets the terms from the service's answer, not the list it passed in.
    fetchRecord(
        jsonRequest("PUT", "/v1/dictionary", { { "terms", QJsonArray::fromStringList(terms) } }), std::move(done));
}

void ServiceClient::history(Reply<HistoryList> done) const
{
    history(defaultHistoryLimit, std::move(done));
}

void ServiceClient::history(int limit, Reply<HistoryList> done) const
{
    fetchRecord(request("GET", "/v1/history?limit=" + QString::number(limit)), std::move(done));
}

void ServiceClient::historyAudio(const QString &id, Reply<AudioData> done) const
{
    // Encoding keeps the id within one path segment: a/b becomes a%2Fb instead of adding a level
    // to the path.
    const QString path = "/v1/history/" + QString::fromLatin1(QUrl::toPercentEncoding(id)) + "/audio";
    fetch(
        request("GET", path),
        [](const HttpResponse &response) {
            // The body is the audio itself, so it is taken as it is and not read as JSON. Without
            // a Content-Type header the media type stays empty.
            return AudioData { response.body,
                QString::fromUtf8(response.header("Content-Type").value_or(QByteArray())) };
        },
        std::move(done));
}

void ServiceClient::settings(Reply<PrivacySettings> done) const
{
    fetchRecord(request("GET", "/v1/me/settings"), std::move(done));
}

void ServiceClient::updateSettings(const PrivacySettings &settings, Reply<Done> done) const
{
    const QJsonObject patch { { QStringLiteral("save_audio"), settings.saveAudio } };
    // The answer's body is ignored; a 2xx status is enough for success.
    fetch(
        jsonRequest("PATCH", "/v1/me/settings", patch), [](const HttpResponse &) { return Done {}; }, std::move(done));
}

void ServiceClient::deleteRecordings(Reply<DeletionBatch> done) const
{
    // One request is sent, and it is not repeated when the answer's more flag is set; going on is
    // up to the caller, as with deleteHistory() and deleteAccount().
    fetchRecord(request("DELETE", "/v1/me/recordings"), std::move(done));
}

void ServiceClient::deleteHistory(Reply<DeletionBatch> done) const
{
    fetchRecord(request("DELETE", "/v1/me/history"), std::move(done));
}

void ServiceClient::deleteAccount(Reply<DeletionBatch> done) const
{
    fetchRecord(request("DELETE", "/v1/me"), std::move(done));
}

QString defaultServiceBaseUrl()
{
    return QString::fromUtf8(build::serviceBaseUrl);
}

ServiceClient createServiceClient(ServiceClientConfig config)
{
    return ServiceClient(std::move(config));
}

} // namespace parlora
