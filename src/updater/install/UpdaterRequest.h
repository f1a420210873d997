#pragma once

#include "src/updater/install/SemVer.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QUrl>

namespace parlora::updater {

// A request of the updater: its user agent "Parlora-Updater/<version>", the given Accept, and
// `extraAuthorities` trusted beside the system's authorities for this request only.
QNetworkRequest updaterRequest(const QUrl &url, const SemVer &programVersion, const QByteArray &accept,
    const QList<QSslCertificate> &extraAuthorities);

} // namespace parlora::updater
