#pragma once

#include "base/Result.h"
#include "src/updater/install/SemVer.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace parlora::updater {

// Where one platform's package is, and its signature.
struct PlatformEntry {
    QUrl url; // absolute
    QString signature; // base64 of the package's minisign signature file
};

// The update feed's answer: a release and where its packages are.
struct ReleaseDocument {
    SemVer version;
    std::optional<QString> notes;
    std::optional<QDateTime> pubDate;
    // When present, the top-level url and signature are not used.
    std::optional<QMap<QString, PlatformEntry>> platforms;
    std::optional<QUrl> url;
    std::optional<QString> signature;
    QByteArray body; // as received
};

struct ReleaseParseError {
    // notJson ends a check at once; with notRelease the check asks the next endpoint.
    enum class Kind { NotJson, NotRelease };
    Kind kind;
    QString text;
};

// Reads a feed's answer strictly: a member given twice, a wrong type or a missing required member
// is an error; members it does not know are ignored, and so is a null in an optional member.
Result<ReleaseDocument, ReleaseParseError> parseReleaseDocument(const QByteArray &body);

} // namespace parlora::updater
