// Packages signed by the minisign tool itself, verified by ours.
#include "src/updater/install/PackageSignature.h"

#include "tests/support/MinisignKeys.h"

#include <gtest/gtest.h>

#include <memory>

using namespace parlora;
using namespace parlora::updater;
using parlora::test::MinisignKeys;

namespace {

// Signed and verified as is by the tests here. Its first byte is a lowercase 't', which the test
// of a changed package turns into 'T'.
const QByteArray package = QByteArrayLiteral("the bytes of parlora-0.3.0.tar.gz\n");

// Builds the record an endpoint would send. The whole text of the signature file is base64-encoded
// once more, on top of the base64 lines inside it, so the signature stays one string in the
// record.
UpdateRecord announced(const QString &version, const QByteArray &signatureFile, bool requireSignedVersion = false)
{
    UpdateRecord record;
    record.version = version;
    record.signature = QString::fromLatin1(signatureFile.toBase64());
    record.requireSignedVersion = requireSignedVersion;
    return record;
}

// Compared whole, not by prefix. %1 takes the signed version exactly as it was written, while the
// announced 0.3.0 is fixed in the text, so this fits only records announced as 0.3.0.
const QString versionMismatch030 = QStringLiteral(
    "The update was signed for version %1 but the update endpoint announced version 0.3.0. The endpoint response may "
    "have been tampered with to force installing a different release.");
const QString noSignedVersion = QStringLiteral(
    "The update signature does not specify the version it was signed for, which `requireSignedVersion` requires. "
    "Re-sign and re-publish this release, or disable `requireSignedVersion`.");

// Holds two key pairs for the suite: packages are verified against the publisher's key, and the
// stranger only supplies a signature that is well formed but made with another key.
class PackageSignature : public testing::Test
{
protected:
    // The keys are made once for the suite. The tests only sign with them or read the public key,
    // so sharing them doesn't tie one test to another.
    static void SetUpTestSuite()
    {
        publisher = std::make_unique<MinisignKeys>(QStringLiteral("publisher"));
        stranger = std::make_unique<MinisignKeys>(QStringLiteral("stranger"));
    }
    // Releases the keys when the suite ends, not during static destruction after main() has
    // returned.
    static void TearDownTestSuite()
    {
        publisher.reset();
        stranger.reset();
    }

    // Fixes the key to the publisher's. A test that varies the key has to call verifyPackage
    // itself.
    static Result<Done, QString> verify(const QByteArray &bytes, const UpdateRecord &record)
    {
        return verifyPackage(bytes, record, publisher->publicKeyBase64());
    }

    static inline std::unique_ptr<MinisignKeys> publisher;
    static inline std::unique_ptr<MinisignKeys> stranger;
};

// One signing and the record announced for it. The options go to sign(): -t sets the trusted
// comment and -l picks the legacy algorithm, which signs the package itself instead of its hash.
struct Signing {
    const char *name;
    QStringList options;
    QString announcedVersion;
    bool requireSignedVersion;
};

} // namespace

TEST_F(PackageSignature, AcceptsBothAlgorithmsAndASignedVersionThatMatches)
{
    // Fields of the trusted comment are separated by tabs, and the version may stand last or in
    // the middle. A signed "v0.3.0" matches an announced "0.3.0", and "nightly", which can't be
    // parsed as a semantic version, matches because the text is the same. The two cases without a
    // version pass only because their records don't require one.
    const Signing cases[] = {
        { "pre-hashed with version", { "-t", "timestamp:1\tfile:parlora.tar.gz\tversion:0.3.0" }, "0.3.0", true },
        { "legacy with version", { "-l", "-t", "timestamp:1\tversion:0.3.0\tfile:parlora.tar.gz" }, "0.3.0", true },
        { "without a version field", { "-t", "timestamp:1\tfile:parlora.tar.gz" }, "0.3.0", false },
        { "minisign's default comment", {}, "0.3.0", false },
        { "leading v signed", { "-t", "version:v0.3.0" }, "0.3.0", true },
        { "same build part", { "-t", "version:1.0.0-rc.1+7" }, "1.0.0-rc.1+7", true },
        { "not a semantic version, same text", { "-t", "version:nightly" }, "nightly", true },
    };
    for (const Signing &signing : cases) {
        SCOPED_TRACE(signing.name);
        const auto verified = verify(package,
            announced(
                signing.announcedVersion, publisher->sign(package, signing.options), signing.requireSignedVersion));
        // The message after << is evaluated only when the check fails, so error() isn't asked of a
        // successful result.
        EXPECT_TRUE(verified.ok()) << verified.error().toStdString();
    }
}

TEST_F(PackageSignature, RefusesAnotherVersionThanTheOneSigned)
{
    // A signed version is compared even though these records don't require one. "0.3.0+2" is
    // refused for "0.3.0", although semantic versioning ignores the build part when it orders
    // versions, and "0.3" isn't filled up to "0.3.0".
    const Signing cases[] = {
        { "patch", { "-t", "timestamp:1\tversion:0.3.1" }, "0.3.0", false },
        { "build part", { "-t", "version:0.3.0+2" }, "0.3.0", false },
        { "not a semantic version", { "-t", "version:0.3" }, "0.3.0", false },
        { "legacy", { "-l", "-t", "version:0.3.1" }, "0.3.0", false },
    };
    for (const Signing &signing : cases) {
        SCOPED_TRACE(signing.name);
        // Takes what follows "version:" in the last option: "timestamp:1\tversion:0.3.1" gives
        // "0.3.1". This holds only while the trusted comment is the last option and the version
        // its last field.
        const QString signedVersion = signing.options.back().section(QStringLiteral("version:"), 1);
        const auto verified = verify(package, announced("0.3.0", publisher->sign(package, signing.options)));
        ASSERT_FALSE(verified.ok());
        EXPECT_EQ(verified.error(), versionMismatch030.arg(signedVersion));
    }
}

TEST_F(PackageSignature, RequiresASignedVersionOnlyWhenTheRecordSaysSo)
{
    // One signature serves both checks, so the flag is the only difference between the accepted
    // and the refused record.
    const QByteArray signature = publisher->sign(package, { "-t", "timestamp:1\tfile:parlora.tar.gz" });
    EXPECT_TRUE(verify(package, announced("0.3.0", signature, false)).ok());
    const auto required = verify(package, announced("0.3.0", signature, true));
    ASSERT_FALSE(required.ok());
    EXPECT_EQ(required.error(), noSignedVersion);
}

TEST_F(PackageSignature, RefusesAnotherKeyAChangedPackageAndAChangedTrustedComment)
{
    // The rewritten comment names the announced 0.3.0 and the package is unchanged, so neither the
    // version check nor the package signature would object. Only the global signature, which
    // covers the trusted comment, gives the change away.
    const QByteArray signedFor031 = publisher->sign(package, { "-t", "version:0.3.1" });
    QByteArray trustedCommentRewritten = signedFor031;
    trustedCommentRewritten.replace("version:0.3.1", "version:0.3.0");
    QByteArray changed = package;
    // Writing through operator[] detaches the copy from the shared data, so `package` itself keeps
    // its 't'.
    changed[0] = 'T';

    // The error is a fragment looked for after the common prefix. Versions match the announced one
    // in each case, so a refusal can't come from the version comparison.
    const struct {
        const char *name;
        QByteArray bytes;
        QByteArray signature;
        QString error;
    } cases[] = {
        { "another key", package, stranger->sign(package, { "-t", "version:0.3.0" }), "not with the update key" },
        { "changed package, pre-hashed", changed, publisher->sign(package, { "-t", "version:0.3.0" }),
            "does not match the package" },
        { "changed package, legacy", changed, publisher->sign(package, { "-l", "-t", "version:0.3.0" }),
            "does not match the package" },
        { "version rewritten in the trusted comment", package, trustedCommentRewritten,
            "trusted comment of the signature does not verify" },
    };
    for (const auto &refused : cases) {
        SCOPED_TRACE(refused.name);
        const auto verified = verify(refused.bytes, announced("0.3.0", refused.signature));
        ASSERT_FALSE(verified.ok());
        EXPECT_TRUE(verified.error().startsWith("the update package's signature does not verify: "))
            << verified.error().toStdString();
        EXPECT_TRUE(verified.error().contains(refused.error)) << verified.error().toStdString();
    }
}

TEST_F(PackageSignature, RefusesKeysAndSignaturesThatAreNotMinisignFiles)
{
    const QByteArray signature = publisher->sign(package, { "-t", "version:0.3.0" });
    // A signature file has four lines: untrusted comment, signature, trusted comment and global
    // signature. Keeping the first three therefore drops just the global one.
    const QList<QByteArray> signatureLines = signature.split('\n');
    // The key string is base64 of the whole key file. Decoded, its first line is the comment and
    // the key comes after it, so front() alone gives a file without a key.
    const QByteArray publicKey = QByteArray::fromBase64(publisher->publicKeyBase64().toLatin1());
    // The byte 0xff can't occur in UTF-8. Encoding it gives valid base64, so the input gets past
    // the base64 check and fails at the text check.
    const QString notUtf8 = QString::fromLatin1(QByteArray("untrusted comment: \xff\n").toBase64());

    // Errors are compared as prefixes, since those ending in ": " go on with a reason. Inputs fail
    // at successive stages: base64, UTF-8, then the file's own format. The signature line cut to
    // 40 characters is still whole base64 groups, 30 bytes, so it is the length that is wrong and
    // not the encoding.
    const struct {
        const char *name;
        QString publicKeyBase64;
        QString signatureBase64;
        QString error;
    } cases[] = {
        { "key not base64", "not base64!", announced("0.3.0", signature).signature,
            "the update public key is not valid base64" },
        { "key not UTF-8", notUtf8, announced("0.3.0", signature).signature,
            "the update public key is not UTF-8 text" },
        { "key without its key line", QString::fromLatin1(publicKey.split('\n').front().toBase64()),
            announced("0.3.0", signature).signature, "the update public key can't be read: " },
        { "signature not base64", publisher->publicKeyBase64(), "RWQ*", "the update signature is not valid base64" },
        { "signature not UTF-8", publisher->publicKeyBase64(), notUtf8,
            QStringLiteral("the update signature \"%1\" is not UTF-8 text: it must be the contents of the package's "
                           "signature file, given as a string")
                .arg(notUtf8) },
        { "signature without its global line", publisher->publicKeyBase64(),
            QString::fromLatin1(signatureLines.mid(0, 3).join('\n').toBase64()),
            "the update signature can't be read: " },
        { "signature line cut short", publisher->publicKeyBase64(),
            QString::fromLatin1(
                (signatureLines[0] + '\n' + signatureLines[1].left(40) + '\n' + signatureLines.mid(2).join('\n'))
                    .toBase64()),
            "the update signature can't be read: " },
    };
    for (const auto &refused : cases) {
        SCOPED_TRACE(refused.name);
        UpdateRecord record = announced("0.3.0", {});
        // Replaces what announced() has set, because it would encode these strings a second time
        // and hide the very defects they carry.
        record.signature = refused.signatureBase64;
        const auto verified = verifyPackage(package, record, refused.publicKeyBase64);
        ASSERT_FALSE(verified.ok());
        EXPECT_TRUE(verified.error().startsWith(refused.error)) << verified.error().toStdString();
    }
}
