/*
 * Turns the configuration's JSON section into an UpdaterConfig, checking endpoints, public key and
 * the two flags in that order and stopping at the first failure. An absent key reads as an
 * undefined value, which is distinct from a JSON null: absence may have a default, while null
 * fails the type check.
 */
#include "src/updater/install/UpdaterConfig.h"

#include <QJsonArray>

namespace parlora::updater {
namespace {

// The value under either spelling of a key; both at once is an error.
Result<QJsonValue, QString> member(const QJsonObject &section, const QString &key, const QString &hyphenated)
{
    const QJsonValue value = section.value(key);
    // Presence is what counts, so two spellings that agree are refused as well.
    if (!section.contains(hyphenated))
        return value;
    if (!value.isUndefined())
        return err(QStringLiteral("both `%1` and `%2` were given").arg(key, hyphenated));
    return section.value(hyphenated);
}

// An absent flag is false. Errors about the type name the first spelling, even when the hyphenated
// one was written.
Result<bool, QString> flag(const QJsonObject &section, const QString &key, const QString &hyphenated)
{
    auto value = member(section, key, hyphenated);
    if (!value)
        return err(std::move(value).error());
    if (value.value().isUndefined())
        return false;
    if (!value.value().isBool())
        return err(QStringLiteral("invalid type for `%1`: expected a boolean").arg(key));
    return value.value().toBool();
}

Result<QList<QUrl>, QString> endpoints(const QJsonValue &value)
{
    if (value.isUndefined())
        return QList<QUrl>();
    if (!value.isArray())
        return err(QStringLiteral("invalid type for `endpoints`: expected a list of URLs"));
    QList<QUrl> urls;
    // One bad item refuses the whole list rather than being skipped.
    for (const auto &item : value.toArray()) {
        if (!item.isString())
            return err(QStringLiteral("invalid type for `endpoints`: expected a list of URLs"));
        // Tolerant, so that the braces of a template are taken.
        const QUrl url(item.toString());
        // A URL without a scheme, such as "example.com/feed", is valid to QUrl but relative, so
        // both tests are needed.
        if (!url.isValid() || url.isRelative())
            return err(QStringLiteral("invalid value for `endpoints`: `%1` is not a URL").arg(item.toString()));
        if (url.scheme() != QLatin1String("https"))
            return err(QStringLiteral("The configured updater endpoint must use a secure protocol like `https`."));
        urls.append(url);
    }
    return urls;
}

} // namespace

Result<UpdaterConfig, QString> readUpdaterConfig(const QJsonObject &section)
{
    UpdaterConfig config;
    auto urls = endpoints(section.value(QLatin1String("endpoints")));
    if (!urls)
        return err(std::move(urls).error());
    config.endpoints = std::move(urls).value();

    // Only presence and type are checked here; text that is no usable key is still accepted at
    // this point.
    const QJsonValue pubkey = section.value(QLatin1String("pubkey"));
    if (pubkey.isUndefined())
        return err(QStringLiteral("missing field `pubkey`"));
    if (!pubkey.isString())
        return err(QStringLiteral("invalid type for `pubkey`: expected a string"));
    config.pubkey = pubkey.toString();

    const auto requireSignedVersion
        = flag(section, QStringLiteral("requireSignedVersion"), QStringLiteral("require-signed-version"));
    if (!requireSignedVersion)
        return err(requireSignedVersion.error());
    config.requireSignedVersion = requireSignedVersion.value();
    const auto allowDowngrades = flag(section, QStringLiteral("allowDowngrades"), QStringLiteral("allow-downgrades"));
    if (!allowDowngrades)
        return err(allowDowngrades.error());
    config.allowDowngrades = allowDowngrades.value();
    return config;
}

} // namespace parlora::updater
