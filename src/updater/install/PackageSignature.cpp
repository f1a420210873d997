/*
 * Decides whether a downloaded package is the release that its record announces. Key and signature
 * both arrive as base64 around a whole minisign text file, so they are unwrapped, checked as UTF-8
 * and parsed before the signatures are verified over the package. The version in the trusted
 * comment is compared last, because that comment counts for something only once its own signature
 * has verified. The first step that fails ends the check with its text.
 */
#include "src/updater/install/PackageSignature.h"

#include "src/updater/install/Minisign.h"
#include "src/updater/install/StrictText.h"

#include <optional>

namespace parlora::updater {
namespace {

Result<MinisignPublicKey, QString> readPublicKey(const QString &publicKeyBase64)
{
    // This removes the outer base64 only; the key line inside the file is base64 again and is
    // decoded by parseMinisignPublicKey.
    const auto file = decodeBase64Strict(publicKeyBase64.toUtf8());
    if (!file)
        return err(QStringLiteral("the update public key is not valid base64"));
    if (!decodeUtf8Strict(file.value()))
        return err(QStringLiteral("the update public key is not UTF-8 text"));
    auto key = parseMinisignPublicKey(file.value());
    if (!key)
        return err(QStringLiteral("the update public key can't be read: %1").arg(key.error()));
    return key;
}

Result<MinisignSignature, QString> readSignature(const QString &signatureBase64)
{
    const auto file = decodeBase64Strict(signatureBase64.toUtf8());
    if (!file)
        return err(QStringLiteral("the update signature is not valid base64"));
    if (!decodeUtf8Strict(file.value()))
        return err(QStringLiteral("the update signature \"%1\" is not UTF-8 text: it must be the contents of the "
                                  "package's signature file, given as a string")
                       .arg(signatureBase64));
    auto signature = parseMinisignSignature(file.value());
    if (!signature)
        return err(QStringLiteral("the update signature can't be read: %1").arg(signature.error()));
    return signature;
}

// The trusted comment's tab-separated "version:" field, when it has one.
std::optional<QString> signedVersion(const QByteArray &trustedComment)
{
    const QString versionField = QStringLiteral("version:");
    // The first matching field wins: "timestamp:1\tversion:1.2.3" gives "1.2.3". A bare "version:"
    // gives an empty text, which counts as a version that is present and must match.
    for (const QString &field : QString::fromUtf8(trustedComment).split(QLatin1Char('\t'))) {
        if (field.startsWith(versionField))
            return field.mid(versionField.size());
    }
    return std::nullopt;
}

bool sameVersion(const QString &signedText, const QString &announced)
{
    // Parsing lets "v1.2.3" match "1.2.3". When either text is not a semantic version, both must
    // be the same character for character.
    const auto signedSemVer = SemVer::parseLenient(signedText);
    const auto announcedSemVer = SemVer::parseLenient(announced);
    if (signedSemVer && announcedSemVer)
        return *signedSemVer == *announcedSemVer;
    return signedText == announced;
}

Result<Done, QString> checkSignedVersion(const QByteArray &trustedComment, const UpdateRecord &record)
{
    const std::optional<QString> signedText = signedVersion(trustedComment);
    if (!signedText) {
        // requireSignedVersion matters only when the field is absent; a version that is present
        // and differs is refused either way.
        if (!record.requireSignedVersion)
            return Done {};
        return err(QStringLiteral("The update signature does not specify the version it was signed for, which "
                                  "`requireSignedVersion` requires. Re-sign and re-publish this release, or disable "
                                  "`requireSignedVersion`."));
    }
    if (sameVersion(*signedText, record.version))
        return Done {};
    return err(QStringLiteral("The update was signed for version %1 but the update endpoint announced version %2. The "
                              "endpoint response may have been tampered with to force installing a different release.")
                   .arg(*signedText, record.version));
}

} // namespace

Result<Done, QString> verifyPackage(
    const QByteArray &package, const UpdateRecord &record, const QString &publicKeyBase64)
{
    const auto key = readPublicKey(publicKeyBase64);
    if (!key)
        return err(key.error());
    const auto signature = readSignature(record.signature);
    if (!signature)
        return err(signature.error());
    if (auto verified = verifyMinisign(key.value(), signature.value(), package); !verified)
        return err(QStringLiteral("the update package's signature does not verify: %1").arg(verified.error()));
    // This must come after verifyMinisign, since it takes the trusted comment at its word. It
    // stops an older package with a genuine signature from being announced under a newer version.
    return checkSignedVersion(signature.value().trustedComment, record);
}

} // namespace parlora::updater
