/*
 * Reads the update feed's JSON answer into a ReleaseDocument, or says why it can't.
 * parseReleaseDocument first settles that the body is one JSON value, then that it is an object
 * without duplicate members, and then readRelease takes the members in turn. The small readers
 * return a plain text on failure and the first failure ends the parse; parseReleaseDocument adds
 * the error kind. That kind depends on how far the parse came: before the body is known to be JSON
 * it is NotJson, afterwards NotRelease.
 */
#include "src/updater/install/ReleaseDocument.h"

#include "src/updater/install/DuplicateMembers.h"
#include "src/updater/install/Rfc3339.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace parlora::updater {
namespace {

using Text = Result<std::optional<QString>, QString>;

Err<ReleaseParseError> notRelease(QString text)
{
    return err(ReleaseParseError { ReleaseParseError::Kind::NotRelease, std::move(text) });
}

QString quoted(const QString &name)
{
    return QLatin1Char('`') + name + QLatin1Char('`');
}

// The value of an optional string member; none when it is absent or null.
Text optionalString(const QJsonObject &object, const QString &key, const QString &name)
{
    // `key` is looked up in this object, while `name` is the full path for the error text, such as
    // "platforms.linux-x86_64.url".
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    // Numbers and booleans are refused here because toString() would turn them into an empty
    // string without an error.
    if (!value.isString())
        return err(QStringLiteral("invalid type for %1: expected a string").arg(quoted(name)));
    return std::optional(value.toString());
}

Result<std::optional<QUrl>, QString> optionalUrl(const QJsonObject &object, const QString &key, const QString &name)
{
    Text text = optionalString(object, key, name);
    if (!text)
        return err(std::move(text).error());
    if (!text.value())
        return std::optional<QUrl>();
    const QUrl url(*text.value());
    // An empty string fails here too, as an empty QUrl is not valid; only an absent or null member
    // counts as no URL.
    if (!url.isValid() || url.isRelative())
        return err(QStringLiteral("invalid value for %1: not an absolute URL").arg(quoted(name)));
    return std::optional(url);
}

Result<SemVer, QString> readVersion(const QJsonObject &object)
{
    // contains() also counts a member that is null. So a null `version` beside a `name` is
    // reported as both given, and a null `version` alone as a wrong type, not as missing.
    const bool hasVersion = object.contains(QLatin1String("version"));
    const bool hasName = object.contains(QLatin1String("name"));
    if (hasVersion && hasName)
        return err(QStringLiteral("both `version` and `name` were given; `name` stands only in place of `version`"));
    if (!hasVersion && !hasName)
        return err(QStringLiteral("missing field `version`"));
    const QString key = hasVersion ? QStringLiteral("version") : QStringLiteral("name");
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return err(QStringLiteral("invalid type for %1: expected a string").arg(quoted(key)));
    const auto version = SemVer::parseLenient(value.toString());
    if (!version)
        return err(
            QStringLiteral("invalid value for %1: `%2` is not a semantic version").arg(quoted(key), value.toString()));
    return *version;
}

Result<PlatformEntry, QString> readPlatformEntry(const QJsonValue &value, const QString &key)
{
    const QString name = QStringLiteral("platforms.") + key;
    if (!value.isObject())
        return err(QStringLiteral("invalid type for %1: expected an object").arg(quoted(name)));
    const QJsonObject entry = value.toObject();
    // Both members are required, but they are read as optional ones so that wrong types are
    // reported first; a null then ends as a missing field below.
    auto url = optionalUrl(entry, QStringLiteral("url"), name + QStringLiteral(".url"));
    if (!url)
        return err(std::move(url).error());
    Text signature = optionalString(entry, QStringLiteral("signature"), name + QStringLiteral(".signature"));
    if (!signature)
        return err(std::move(signature).error());
    if (!url.value())
        return err(QStringLiteral("missing field `url` in %1").arg(quoted(name)));
    if (!signature.value())
        return err(QStringLiteral("missing field `signature` in %1").arg(quoted(name)));
    return PlatformEntry { *url.value(), *signature.value() };
}

Result<std::optional<QMap<QString, PlatformEntry>>, QString> readPlatforms(const QJsonObject &object)
{
    const QJsonValue value = object.value(QLatin1String("platforms"));
    // No `platforms` and an empty object differ: the first gives no map, the second a map without
    // entries, which still frees readRelease from asking for the top-level members.
    if (value.isUndefined() || value.isNull())
        return std::optional<QMap<QString, PlatformEntry>>();
    if (!value.isObject())
        return err(QStringLiteral("invalid type for `platforms`: expected an object"));
    QMap<QString, PlatformEntry> platforms;
    const QJsonObject entries = value.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        auto entry = readPlatformEntry(it.value(), it.key());
        // One bad entry fails the whole document, even when it belongs to a platform other than
        // the running one.
        if (!entry)
            return err(std::move(entry).error());
        platforms.insert(it.key(), std::move(entry).value());
    }
    return std::optional(std::move(platforms));
}

Result<ReleaseDocument, QString> readRelease(const QJsonObject &object)
{
    ReleaseDocument document;
    auto version = readVersion(object);
    if (!version)
        return err(std::move(version).error());
    document.version = std::move(version).value();

    Text notes = optionalString(object, QStringLiteral("notes"), QStringLiteral("notes"));
    if (!notes)
        return err(std::move(notes).error());
    document.notes = std::move(notes).value();

    Text pubDate = optionalString(object, QStringLiteral("pub_date"), QStringLiteral("pub_date"));
    if (!pubDate)
        return err(std::move(pubDate).error());
    if (pubDate.value()) {
        auto time = parseRfc3339(*pubDate.value());
        if (!time)
            return err(QStringLiteral("invalid value for `pub_date`: ") + time.error());
        document.pubDate = time.value();
    }

    auto platforms = readPlatforms(object);
    if (!platforms)
        return err(std::move(platforms).error());
    document.platforms = std::move(platforms).value();

    // The top-level members are read even when `platforms` is present, so a malformed one there
    // still fails the document.
    auto url = optionalUrl(object, QStringLiteral("url"), QStringLiteral("url"));
    if (!url)
        return err(std::move(url).error());
    document.url = std::move(url).value();
    Text signature = optionalString(object, QStringLiteral("signature"), QStringLiteral("signature"));
    if (!signature)
        return err(std::move(signature).error());
    document.signature = std::move(signature).value();
    // Only their absence is excused by `platforms`. Without it both are needed, as there is no
    // other place to find the package and its signature.
    if (!document.platforms && !document.url)
        return err(QStringLiteral("the `url` field was not set on the updater response"));
    if (!document.platforms && !document.signature)
        return err(QStringLiteral("the `signature` field was not set on the updater response"));
    return document;
}

} // namespace

Result<ReleaseDocument, ReleaseParseError> parseReleaseDocument(const QByteArray &body)
{
    // Qt reads only an object or an array at the top; inside an array any one value is JSON.
    QJsonParseError error;
    // The brackets let a bare value such as 5 through as JSON, so that it fails below as
    // NotRelease and not as NotJson.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    // The size test catches bodies that are valid only inside the brackets: an empty body gives no
    // element, and "1,2" gives two.
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1) {
        // The added bracket shifts positions by one, so offset 5 in the wrapped text is offset 4
        // in the body. The max keeps the result from going below zero.
        const QString reason = error.error != QJsonParseError::NoError
            ? QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(std::max(error.offset - 1, 0))
            : QStringLiteral("no single value");
        return err(ReleaseParseError {
            ReleaseParseError::Kind::NotJson, QStringLiteral("the response is not JSON: ") + reason });
    }
    const QJsonValue top = wrapped.array().first();
    if (!top.isObject())
        return notRelease(QStringLiteral("invalid type: expected a release object"));
    // The raw body is scanned because a QJsonObject holds one value per key, so a repeated member
    // can no longer be seen in `top`.
    if (const auto duplicate = firstDuplicateMember(body))
        return notRelease(QStringLiteral("duplicate member %1").arg(quoted(*duplicate)));
    auto document = readRelease(top.toObject());
    if (!document)
        return notRelease(std::move(document).error());
    ReleaseDocument release = std::move(document).value();
    // The bytes are kept without the brackets that were added for parsing.
    release.body = body;
    return release;
}

} // namespace parlora::updater
