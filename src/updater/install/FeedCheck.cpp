/*
 * Asks the feed endpoints one at a time over asynchronous requests, each reply's handler either
 * ending the run or asking the next endpoint. A shared Run carries the callback, the position and
 * the last failure from one reply to the next. Failed connections, stalls, oversized answers,
 * error statuses and JSON that is no usable release move on to the next endpoint. An invalid URL,
 * a 204, a body that is not JSON and a readable release end the run at once, so later endpoints
 * are then not asked.
 */
#include "src/updater/install/FeedCheck.h"

#include "src/updater/install/Logging.h"
#include "src/updater/install/PackageDownload.h"
#include "src/updater/install/ReleaseDocument.h"
#include "src/updater/install/UpdateChoice.h"
#include "src/updater/install/UpdaterRequest.h"

#include <QNetworkReply>

namespace parlora::updater {
namespace {

// Control characters, "+" and anything beyond ASCII, the rest as it stands.
QString percentEncoded(const QString &text)
{
    QString encoded;
    for (const char byte : text.toUtf8()) {
        // A plain char may be signed; the range test and the hex digits need the byte as 0 to 255.
        const auto unit = static_cast<unsigned char>(byte);
        // "1.2.0+5" becomes "1.2.0%2B5". A space or a "%" already in the text passes through
        // unchanged.
        if (unit < 0x20 || unit >= 0x7f || unit == '+')
            encoded += QStringLiteral("%%1").arg(unit, 2, 16, QLatin1Char('0')).toUpper();
        else
            encoded += QLatin1Char(byte);
    }
    return encoded;
}

// The URL as text with its query's braces as written: Qt encodes them there as in the path, but
// a template in the query is filled in unencoded.
QString withQueryBraces(const QUrl &url)
{
    QString text = url.toString(QUrl::FullyEncoded);
    const qsizetype query = text.indexOf(u'?');
    if (query < 0)
        return text;
    // The fragment is left out of the replacement: only braces between "?" and "#" are restored.
    // "/%7B%7Barch%7D%7D?t=%7B%7Btarget%7D%7D" becomes "/%7B%7Barch%7D%7D?t={{target}}".
    const qsizetype fragment = text.indexOf(u'#', query);
    const qsizetype end = fragment < 0 ? text.size() : fragment;
    const QString braced = text.sliced(query, end - query)
                               .replace(QStringLiteral("%7B"), QStringLiteral("{"))
                               .replace(QStringLiteral("%7D"), QStringLiteral("}"));
    return text.left(query) + braced + text.sliced(end);
}

// A template in a URL's path is percent-encoded once parsed; one in a query keeps its braces.
QUrl filledIn(const QUrl &endpoint, const RunningProgram &program)
{
    // Paired with `values` by index; the version must stay at index 0, the one the path pass
    // percent-encodes.
    const QString names[] = { QStringLiteral("current_version"), QStringLiteral("target"), QStringLiteral("arch"),
        QStringLiteral("bundle_type") };
    const QString values[] = { program.version.toString(), program.os, program.arch, program.bundleKind };
    QString text = withQueryBraces(endpoint);
    for (int i = 0; i < 4; ++i)
        text.replace(QStringLiteral("%7B%7B") + names[i] + QStringLiteral("%7D%7D"),
            i == 0 ? percentEncoded(values[i]) : values[i]);
    // By now double braces are left only in the query. Version 1.2.0+5 thus reads "1.2.0%2B5" in
    // the path and "1.2.0+5" here.
    for (int i = 0; i < 4; ++i)
        text.replace(QStringLiteral("{{") + names[i] + QStringLiteral("}}"), values[i]);
    return QUrl(text);
}

// No response, or one cut off (connection, TLS and proxy failures), as opposed to an answer with
// an error status.
bool noResponse(const QNetworkReply &reply)
{
    // A reply cut off midway can have a status and still fail, so the error range is tested too. A
    // 404 has a status and an error above that range, so it counts as an answer.
    const QNetworkReply::NetworkError error = reply.error();
    return !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
        || (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied);
}

} // namespace

// The state of one check() call, kept alive by the handler of the request in flight. Each call has
// its own, so overlapping checks do not disturb each other.
struct FeedCheck::Run {
    Callback<std::optional<UpdateRecord>, QString> done;
    qsizetype next = 0;
    // Error statuses do not set this, so the text of an earlier failure stands.
    std::optional<QString> lastFailure;
};

Result<std::unique_ptr<FeedCheck>, QString> FeedCheck::make(
    UpdaterConfig config, RunningProgram program, QList<QSslCertificate> extraAuthorities, TransferLimits limits)
{
    if (config.endpoints.isEmpty())
        return err(QStringLiteral("Updater does not have any endpoints set."));
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<FeedCheck>(
        new FeedCheck(std::move(config), std::move(program), std::move(extraAuthorities), limits));
}

FeedCheck::FeedCheck(
    UpdaterConfig config, RunningProgram program, QList<QSslCertificate> extraAuthorities, TransferLimits limits)
    : m_config(std::move(config))
    , m_program(std::move(program))
    , m_extraAuthorities(std::move(extraAuthorities))
    , m_limits(limits)
{ }

void FeedCheck::check(Callback<std::optional<UpdateRecord>, QString> done)
{
    askNext(std::make_shared<Run>(Run { std::move(done), 0, std::nullopt }));
}

void FeedCheck::askNext(const std::shared_ptr<Run> &run)
{
    // Every endpoint has been tried. If all of them gave error statuses, there is no last failure
    // and the general text is used.
    if (run->next == m_config.endpoints.size()) {
        run->done(
            err(run->lastFailure.value_or(QStringLiteral("Could not fetch a valid release JSON from the remote"))));
        return;
    }
    // The position moves on before the request is sent, so the next askNext() on this run takes
    // the following endpoint.
    const QUrl url = filledIn(m_config.endpoints[run->next++], m_program);
    if (!url.isValid()) {
        run->done(err(QStringLiteral("the update endpoint is not a valid URL: ") + url.errorString()));
        return;
    }
    qCDebug(lcUpdater, "checking for updates %s", qUtf8Printable(url.toString()));
    QNetworkReply *reply
        = m_network.get(updaterRequest(url, m_program.version, "application/json", m_extraAuthorities, m_limits.stall));
    // An answer is read whole into memory: one without end must not take it all, nor may the
    // network layer read on ahead of the limit while this thread is busy.
    reply->setReadBufferSize(m_limits.feedBytes + 1);
    // Shared because the handlers run after this function has returned. It also tells an abort for
    // size from any other cancellation, which is reported as a stall.
    const auto tooLarge = std::make_shared<bool>(false);
    // With a limit of 1000 bytes the read buffer holds 1001, and the extra byte is what lets an
    // overlong answer exceed the limit instead of just filling the buffer.
    const auto limit = [reply, tooLarge, most = m_limits.feedBytes](quint64 size) {
        // The flag is set before abort(), which emits finished() itself: the handler below must
        // already find it true.
        if (size > quint64(most) && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    };
    // A declared length over the limit ends the request before its body is read.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit] {
        if (const auto total = parseContentLength(reply->rawHeader("Content-Length")))
            limit(*total);
    });
    // Catches answers that declare no length. Nothing is read before finished(), so the bytes
    // available are all those received so far.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, limit] { limit(quint64(reply->bytesAvailable())); });
    connect(reply, &QNetworkReply::finished, reply, [this, reply, run, tooLarge] {
        // The reply is emitting this signal, so it can't be deleted directly; it stays readable
        // until control returns to the event loop.
        reply->deleteLater();
        if (*tooLarge || reply->error() == QNetworkReply::OperationCanceledError) {
            const QString failure = *tooLarge
                ? QStringLiteral("the update feed's answer is larger than %1").arg(sizeText(m_limits.feedBytes))
                : QStringLiteral("the update feed sent nothing for %1").arg(secondsText(m_limits.stall));
            qCCritical(lcUpdater, "failed to check for updates: %s", qUtf8Printable(failure));
            run->lastFailure = failure;
            askNext(run);
            return;
        }
        answered(*reply, run);
    });
}

void FeedCheck::answered(QNetworkReply &reply, const std::shared_ptr<Run> &run)
{
    // Must come before the status test: a 200 cut off midway has a good status but only part of
    // its body.
    if (noResponse(reply)) {
        qCCritical(lcUpdater, "failed to check for updates: %s", qUtf8Printable(reply.errorString()));
        run->lastFailure = reply.errorString();
        askNext(run);
        return;
    }
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        qCCritical(lcUpdater, "update endpoint did not respond with a successful status code");
        askNext(run);
        return;
    }
    // Comes before parsing, since a 204 has no body and would otherwise fail as not being JSON.
    if (status == 204) {
        qCDebug(lcUpdater, "update endpoint returned 204 No Content");
        run->done(std::optional<UpdateRecord>());
        return;
    }
    const QByteArray body = reply.readAll();
    auto release = parseReleaseDocument(body);
    if (!release && release.error().kind == ReleaseParseError::Kind::NotJson) {
        run->done(err(release.error().text));
        return;
    }
    qCDebug(lcUpdater, "update response: %s", body.constData());
    if (!release) {
        qCCritical(lcUpdater, "failed to deserialize update response: %s", qUtf8Printable(release.error().text));
        run->lastFailure = release.error().text;
        askNext(run);
        return;
    }
    qCDebug(lcUpdater, "parsed release response %s", qUtf8Printable(release.value().version.toString()));
    // Whatever is chosen ends the run, even when this release is no update for the program.
    run->done(chooseUpdate(release.value(), m_program,
        { .allowDowngrades = m_config.allowDowngrades, .requireSignedVersion = m_config.requireSignedVersion }));
}

} // namespace parlora::updater
