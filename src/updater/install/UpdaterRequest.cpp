/*
 * Builds the updater's network requests and words its limits for failure texts.
 */
#include "src/updater/install/UpdaterRequest.h"

#include <QSslConfiguration>

namespace parlora::updater {

QNetworkRequest updaterRequest(const QUrl &url, const SemVer &programVersion, const QByteArray &accept,
    const QList<QSslCertificate> &extraAuthorities, std::chrono::milliseconds stall)
{
    QNetworkRequest request(url);
    // Qt takes milliseconds, so 30 s becomes 30000; zero would turn the timeout off.
    request.setTransferTimeout(static_cast<int>(stall.count()));
    request.setHeader(
        QNetworkRequest::UserAgentHeader, QByteArray("Parlora-Updater/") + programVersion.toString().toUtf8());
    request.setRawHeader("Accept", accept);
    if (!extraAuthorities.isEmpty()) {
        // Setting authorities turns off the loading of the system's on demand: name them too.
        QSslConfiguration tls = request.sslConfiguration();
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + extraAuthorities);
        request.setSslConfiguration(tls);
    }
    return request;
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 mebibyte = qint64 { 1 } << 20;
    // Only whole multiples are shown in MiB: 2097152 gives "2 MiB", but 1572864 stays "1572864
    // bytes".
    if (bytes % mebibyte == 0)
        return QStringLiteral("%1 MiB").arg(bytes / mebibyte);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString secondsText(std::chrono::milliseconds span)
{
    // Dividing as a double keeps fractions, and QString::number drops trailing zeros: 1500 ms
    // gives "1.5 s".
    return QStringLiteral("%1 s").arg(QString::number(double(span.count()) / 1000));
}

} // namespace parlora::updater
