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

PackageDownload::PackageDownload(QList<QSslCertificate> extraAuthorities)
    : m_extraAuthorities(std::move(extraAuthorities))
{ }

void PackageDownload::download(const UpdateRecord &record, Callback<QByteArray, QString> done)
{
    if (record.downloadUrl.scheme() != QLatin1String("https"))
        qCWarning(lcUpdater, "the update download URL %s does not use the `https` protocol",
            qUtf8Printable(record.downloadUrl.toString()));
    QNetworkRequest request
        = updaterRequest(record.downloadUrl, record.currentVersion, "application/octet-stream", m_extraAuthorities);
    // The signed bytes are the file as stored: no transfer encoding undone on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = m_network.get(request);
    auto package = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, package] {
        if (const auto total = parseContentLength(reply->rawHeader("Content-Length")))
            package->reserve(qsizetype(std::min(*total, reserveLimit)));
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, package] { package->append(reply->readAll()); });
    connect(reply, &QNetworkReply::finished, reply, [reply, package, done = std::move(done)] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
            done(err(QStringLiteral("`Download request failed with status: %1`").arg(httpStatusText(status.toInt()))));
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
