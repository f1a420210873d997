#pragma once

#include "src/updater/install/SemVer.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>

namespace parlora::updater {

// How far the updater lets one request go.
struct TransferLimits {
    // A request that receives nothing for this long ends: one stuck connection must not hold a
    // check, and with it every later background check, for the life of the process.
    std::chrono::milliseconds stall = std::chrono::seconds(30);
    // The feed's answer is a small JSON document; a generous megabyte leaves room for long notes.
    qint64 feedBytes = qint64 { 1 } << 20;
    // The package is held in memory: room for a bundle a hundred times today's (about 1 MiB
    // packed, Qt taken from the system), while an endless body cannot take the machine's memory.
    qint64 packageBytes = qint64 { 256 } << 20;
};

// A request of the updater: its user agent "Parlora-Updater/<version>", the given Accept,
// `extraAuthorities` trusted beside the system's authorities for this request only, and ended
// once nothing has arrived for `stall`.
QNetworkRequest updaterRequest(const QUrl &url, const SemVer &programVersion, const QByteArray &accept,
    const QList<QSslCertificate> &extraAuthorities, std::chrono::milliseconds stall);

// "1 MiB", "1500 bytes": a size limit as failure texts name it.
QString sizeText(qint64 bytes);
// "30 s", "0.3 s".
QString secondsText(std::chrono::milliseconds span);

} // namespace parlora::updater
