#include "src/updater/install/PackageDownload.h"

#include "src/updater/install/HttpStatusText.h"
#include "src/updater/install/Logging.h"
#include "src/updater/install/UpdaterRequest.h"

#include <QNetworkReply>

#include <algorithm>
#include <limits>
#include <memory>

namespace parlora::updater {
namespace {

// A announced size is only reserved up to this much; the body may still grow past it.
constexpr quint64 reserveLimit = quint64 { 64 } * 1024 * 1024;
// What the network layer may hold before this thread takes it.
constexpr qint64 readAhead = qint64 { 1 } << 20;

} // namespace

std::optional<quint64> parseContentLength(QByteArrayView value)
{
    if (value.startsWith('+'))
        value = value.sliced(1);
    if (value.isEmpty())
        return std::nullopt;
    quint64 total = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const quint64 digit = quint64(c - '0');
        if (total > (std::numeric_limits<quint64>::max() - digit) / 10)
            return std::nullopt;
        total = total * 10 + digit;
    }
    return total;
}

PackageDownload::PackageDownload(QList<QSslCertificate> extraAuthorities, TransferLimits limits)
    : m_extraAuthorities(std::move(extraAuthorities)), m_limits(limits)
{ }

void PackageDownload::download(const UpdateRecord &record, Callback<QByteArray, QString> done)
{
    if (record.downloadUrl.scheme() != QLatin1String("https"))
        qCWarning(lcUpdater, "the update download URL %s does not use the `https` protocol",
            qUtf8Printable(record.downloadUrl.toString()));
    QNetworkRequest request = updaterRequest(
        record.downloadUrl, record.currentVersion, "application/octet-stream", m_extraAuthorities, m_limits.stall);
    // The signed bytes are the file as stored: no transfer encoding undone on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = m_network.get(request);
    auto package = std::make_shared<QByteArray>();
    // Held in memory whole: a body without end must not take it all, nor may the network layer
    // read on ahead of the limit while this thread is busy.
    reply->setReadBufferSize(readAhead);
    const auto tooLarge = std::make_shared<bool>(false);
    const auto limit = [reply, tooLarge, most = m_limits.packageBytes](quint64 size) {
        if (size > quint64(most) && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
        return !*tooLarge;
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, package, limit] {
        if (const auto total = parseContentLength(reply->rawHeader("Content-Length")); total && limit(*total))
            package->reserve(qsizetype(std::min(*total, reserveLimit)));
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, package, limit] {
        if (limit(quint64(package->size()) + quint64(reply->bytesAvailable())))
            package->append(reply->readAll());
    });
    connect(
        reply, &QNetworkReply::finished, reply, [reply, package, tooLarge, limits = m_limits, done = std::move(done)] {
            reply->deleteLater();
            if (*tooLarge) {
                done(err(QStringLiteral("the update package is larger than %1").arg(sizeText(limits.packageBytes))));
                return;
            }
            if (reply->error() == QNetworkReply::OperationCanceledError) {
                done(err(QStringLiteral("the update download sent nothing for %1").arg(secondsText(limits.stall))));
                return;
            }
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
                done(err(
                    QStringLiteral("`Download request failed with status: %1`").arg(httpStatusText(status.toInt()))));
                return;
            }
            if (reply->error() != QNetworkReply::NoError) {
                done(err(QStringLiteral("the update download failed: ") + reply->errorString()));
                return;
            }
            package->append(reply->readAll());
            done(std::move(*package));
        });
}

} // namespace parlora::updater
