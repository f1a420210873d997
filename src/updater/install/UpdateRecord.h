#pragma once

#include "src/updater/install/SemVer.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace parlora::updater {

// A newer release found by a check: everything its download, verification and installation need.
struct UpdateRecord {
    QString version; // semantic-version text without a leading "v"
    SemVer currentVersion;
    std::optional<QString> notes;
    std::optional<QDateTime> pubDate;
    QUrl downloadUrl;
    QString signature; // base64 of the package's minisign signature file
    QString platformKey; // empty when the document's top-level url and signature were used
    QByteArray releaseDocument; // as received
    bool requireSignedVersion = false;
    QString bundlePath;
};

} // namespace parlora::updater
