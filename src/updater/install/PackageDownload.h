#pragma once

#include "base/Async.h"
#include "src/updater/install/UpdateRecord.h"
#include "src/updater/install/UpdaterRequest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <optional>

namespace parlora::updater {

// Downloads an update's package into memory; nothing of it touches the disk. Works on the event
// loop of the thread that made it; destroying it abandons downloads in flight without calling
// their callbacks.
class PackageDownload final : public QObject
{
public:
    // `extraAuthorities` are trusted beside the system's authorities, for these downloads only.
    explicit PackageDownload(QList<QSslCertificate> extraAuthorities, TransferLimits limits = {});

    void download(const UpdateRecord &record, Callback<QByteArray, QString> done);

private:
    QList<QSslCertificate> m_extraAuthorities;
    TransferLimits m_limits;
    QNetworkAccessManager m_network; // owns the replies: none outlives the download
};

// A Content-Length value when it is a plain decimal number, with at most a leading "+".
std::optional<quint64> parseContentLength(QByteArrayView value);

} // namespace parlora::updater
