#pragma once

#include "base/Result.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

namespace parlora::updater {

// The `updater` section of the program's built-in configuration.
struct UpdaterConfig {
    QList<QUrl> endpoints; // feed URLs, tried in order
    QString pubkey; // base64 of the minisign public-key file
    bool requireSignedVersion = false;
    bool allowDowngrades = false;
};

// Reads the section; keys of several words may also be written in lower case with hyphens
// ("allow-downgrades"). Refuses an endpoint that is not https and a missing public key; an empty
// endpoint list is accepted here and fails every check instead. Members it does not know are
// ignored.
Result<UpdaterConfig, QString> readUpdaterConfig(const QJsonObject &section);

} // namespace parlora::updater
