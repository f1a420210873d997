/*
 * Decides whether a release is an update for the running program and, if so, gathers what its
 * installation needs into one record. The version is judged first, and only then is a package
 * looked up, so a release that is no update gives an empty result even when it has no package for
 * this platform.
 */
#include "src/updater/install/UpdateChoice.h"

#include "src/updater/install/Logging.h"

namespace parlora::updater {
namespace {

struct Package {
    QUrl url;
    QString signature;
    QString platformKey;
};

QString keyList(const QStringList &keys)
{
    QStringList quoted;
    for (const QString &key : keys)
        quoted.append(QLatin1Char('"') + key + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

Result<Package, QString> findPackage(const ReleaseDocument &release, const RunningProgram &program)
{
    // Without a platforms object the top-level url and signature serve every platform, a missing
    // one becoming empty. The empty key records that this path was taken.
    if (!release.platforms)
        return Package { release.url.value_or(QUrl()), release.signature.value_or(QString()), {} };
    const QStringList keys = program.platformKeys();
    // The first key that matches wins, so the order of platformKeys() is the order of preference.
    for (const QString &key : keys) {
        qCDebug(lcUpdater, "Searching for updater target '%s' in release data", qUtf8Printable(key));
        if (const auto entry = release.platforms->constFind(key); entry != release.platforms->cend())
            return Package { entry->url, entry->signature, key };
    }
    return err(QStringLiteral("None of the fallback platforms `%1` were found in the response `platforms` object")
                   .arg(keyList(keys)));
}

} // namespace

Result<std::optional<UpdateRecord>, QString> chooseUpdate(
    const ReleaseDocument &release, const RunningProgram &program, const UpdateChoiceSettings &settings)
{
    // With 1.2.0 running, a release 1.1.0 is an update only when downgrades are allowed. Build
    // parts count too: 1.2.0+1 differs from 1.2.0.
    const bool isUpdate
        = settings.allowDowngrades ? release.version != program.version : release.version > program.version;
    if (!isUpdate)
        return std::optional<UpdateRecord>();
    auto package = findPackage(release, program);
    if (!package)
        return err(std::move(package).error());
    UpdateRecord record;
    record.version = release.version.toString();
    record.currentVersion = program.version;
    record.notes = release.notes;
    record.pubDate = release.pubDate;
    record.downloadUrl = package.value().url;
    record.signature = package.value().signature;
    record.platformKey = package.value().platformKey;
    record.releaseDocument = release.body;
    record.requireSignedVersion = settings.requireSignedVersion;
    record.bundlePath = program.bundlePath;
    return std::optional(std::move(record));
}

} // namespace parlora::updater
