#pragma once

#include "base/Result.h"
#include "src/updater/install/UpdateRecord.h"

#include <QByteArray>
#include <QString>

namespace parlora::updater {

// Proves that `package` is the release the record announces: `publicKeyBase64` is base64 of the
// whole minisign public key file, the record's signature base64 of the package's signature file.
// The signature must be by that key over the package and its trusted comment; a "version:" field
// of the trusted comment must name the record's version, and is required when the record says so.
// Fails with the text the user's log and the update flow show.
Result<Done, QString> verifyPackage(
    const QByteArray &package, const UpdateRecord &record, const QString &publicKeyBase64);

} // namespace parlora::updater
