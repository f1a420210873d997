#pragma once

#include "ui/core/errors/ApiError.h"
#include "ui/core/service/HttpTransport.h"
#include "ui/core/service/Records.h"

#include <QJsonObject>

#include <functional>
#include <memory>

namespace parlora {

// Options of one transcription; an absent language is sent as "auto".
struct TranscribeOptions {
    std::optional<QString> language;
    bool translate = false;
};

struct ServiceClientConfig {
    QString baseUrl;
    // Asked afresh before every request; an empty or absent token sends no Authorization.
    std::function<std::optional<QString>()> getToken;
    // The program's network transport when absent.
    std::shared_ptr<HttpTransport> transport;
};

// The dictation service's API, one operation per endpoint. Every operation completes once with
// its record or an ApiError. Holds no state but its configuration; copies share the transport,
// and requests in flight end, without completing, when the last copy goes.
class ServiceClient
{
public:
    template <typename T>
    using Reply = Callback<T, ApiError>;

    explicit ServiceClient(ServiceClientConfig config);

    void registerAccount(const QString &email, const QString &password, Reply<TokenAnswer> done) const;
    void login(const QString &email, const QString &password, Reply<TokenAnswer> done) const;
    void transcribe(const AudioData &clip, const QString &tone, const TranscribeOptions &options,
        Reply<TranscriptionResult> done) const;
    void languages(Reply<LanguageCatalog> done) const;
    void usage(Reply<UsageRecord> done) const;
    void getDictionary(Reply<Dictionary> done) const;
    void putDictionary(const QStringList &terms, Reply<Dictionary> done) const;
    static constexpr int defaultHistoryLimit = 20;
    void history(Reply<HistoryList> done) const;
    void history(int limit, Reply<HistoryList> done) const;
    void historyAudio(const QString &id, Reply<AudioData> done) const;
    void settings(Reply<PrivacySettings> done) const;
    void updateSettings(const PrivacySettings &settings, Reply<Done> done) const;
    void deleteRecordings(Reply<DeletionBatch> done) const;
    void deleteHistory(Reply<DeletionBatch> done) const;
    void deleteAccount(Reply<DeletionBatch> done) const;

    QString baseUrl() const { return m_baseUrl; }

private:
    void send(HttpRequest request, Reply<HttpResponse> done) const;
    template <typename T, typename Read>
    void fetch(HttpRequest request, Read read, Reply<T> done) const;
    template <typename Record>
    void fetchRecord(HttpRequest request, Reply<Record> done) const;
    HttpRequest request(const char *method, const QString &path) const;
    HttpRequest jsonRequest(const char *method, const QString &path, const QJsonObject &body) const;

    QString m_baseUrl;
    std::function<std::optional<QString>()> m_getToken;
    std::shared_ptr<HttpTransport> m_transport;
};

// The origin the program talks to, fixed at build time.
QString defaultServiceBaseUrl();

ServiceClient createServiceClient(ServiceClientConfig config);

} // namespace parlora
