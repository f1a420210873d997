#include "src/updater/install/UpdaterRequest.h"

#include <QSslConfiguration>

namespace parlora::updater {

QNetworkRequest updaterRequest(const QUrl &url, const SemVer &programVersion, const QByteArray &accept,
    const QList<QSslCertificate> &extraAuthorities)
{
    QNetworkRequest request(url);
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

} // namespace parlora::updater
