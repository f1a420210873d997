/*
 * Turns minisign key and signature files into raw byte fields and checks a message against them
 * with libsodium. Both parsers go the same way: linesOf splits the file, the line count and
 * comment prefixes are checked, decodeLine turns base64 into a block of known length, and that
 * block is cut at fixed offsets. verifyMinisign then compares the key ids and checks two
 * signatures, one over the message and one over the first signature joined with the trusted
 * comment. The lengths settled while parsing are what let verifyEd25519 pass bare pointers to
 * libsodium.
 */
#include "src/updater/install/Minisign.h"

#include <QList>

#include <sodium.h>

#include <algorithm>

namespace parlora::updater {
namespace {

constexpr qsizetype algorithmSize = 2;
constexpr qsizetype keyIdSize = 8;

const QByteArray untrustedPrefix = QByteArrayLiteral("untrusted comment: ");
const QByteArray trustedPrefix = QByteArrayLiteral("trusted comment: ");

// The file's lines without their line ends; the final line break and trailing empty lines are
// optional, as files copied by hand often lose or gain one.
QList<QByteArray> linesOf(const QByteArray &file)
{
    // An empty file gives one empty line here, which the last loop removes, so the parsers get an
    // empty list and their size check fails before lines[0] is read.
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray &line : lines) {
        // With CRLF line ends the carriage return would otherwise spoil the base64 and count as
        // part of the signed trusted comment.
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // Empty lines at the start or in the middle stay and make the parsers' line count fail.
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

Result<QByteArray, QString> decodeLine(const QByteArray &line, qsizetype size, const QString &what)
{
    auto decoded = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return err(QStringLiteral("the %1 line is not valid base64").arg(what));
    if (decoded.decoded.size() != size)
        return err(
            QStringLiteral("the %1 line holds %2 bytes instead of %3").arg(what).arg(decoded.decoded.size()).arg(size));
    return std::move(decoded.decoded);
}

// As minisign shows key ids: the little-endian number in hexadecimal.
QString keyIdText(const QByteArray &keyId)
{
    QByteArray reversed = keyId;
    std::reverse(reversed.begin(), reversed.end());
    return QString::fromLatin1(reversed.toHex().toUpper());
}

bool sodiumReady()
{
    // The static runs sodium_init once, even with several threads calling. It returns 1 when the
    // library was already set up, hence the test for >= 0; a failure is remembered for the rest of
    // the process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The signature must hold 64 bytes and the key 32: libsodium reads that many without being told a
// length.
bool verifyEd25519(const QByteArray &signature, const QByteArray &message, const QByteArray &key)
{
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
               reinterpret_cast<const unsigned char *>(message.constData()),
               static_cast<unsigned long long>(message.size()),
               reinterpret_cast<const unsigned char *>(key.constData()))
        == 0;
}

QByteArray blake2b512(const QByteArray &message)
{
    // BLAKE2b mixes the output length into the hash, so the full 64 bytes must be asked for; a
    // shorter hash would not be a prefix of this one. No key is used.
    QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), static_cast<size_t>(hash.size()),
        reinterpret_cast<const unsigned char *>(message.constData()), static_cast<unsigned long long>(message.size()),
        nullptr, 0);
    return hash;
}

} // namespace

Result<MinisignPublicKey, QString> parseMinisignPublicKey(const QByteArray &file)
{
    const QList<QByteArray> lines = linesOf(file);
    if (lines.size() != 2 || !lines[0].startsWith(untrustedPrefix))
        return err(QStringLiteral("a minisign public key is an untrusted comment line and a key line"));
    auto decoded = decodeLine(lines[1], algorithmSize + keyIdSize + crypto_sign_PUBLICKEYBYTES, QStringLiteral("key"));
    if (!decoded)
        return err(std::move(decoded).error());
    const QByteArray bytes = std::move(decoded).value();
    if (!bytes.startsWith("Ed"))
        return err(QStringLiteral("the key is not an Ed25519 minisign key"));
    return MinisignPublicKey { bytes.mid(algorithmSize, keyIdSize), bytes.mid(algorithmSize + keyIdSize) };
}

Result<MinisignSignature, QString> parseMinisignSignature(const QByteArray &file)
{
    const QList<QByteArray> lines = linesOf(file);
    if (lines.size() != 4 || !lines[0].startsWith(untrustedPrefix) || !lines[2].startsWith(trustedPrefix))
        return err(QStringLiteral("a minisign signature is an untrusted comment line, a signature line, a trusted "
                                  "comment line and a global signature line"));
    auto signatureLine
        = decodeLine(lines[1], algorithmSize + keyIdSize + crypto_sign_BYTES, QStringLiteral("signature"));
    if (!signatureLine)
        return err(std::move(signatureLine).error());
    auto global = decodeLine(lines[3], crypto_sign_BYTES, QStringLiteral("global signature"));
    if (!global)
        return err(std::move(global).error());

    const QByteArray bytes = std::move(signatureLine).value();
    const QByteArray algorithm = bytes.left(algorithmSize);
    // Only the case of the second letter tells the two algorithms apart, so this comparison must
    // stay case-sensitive.
    if (algorithm != "Ed" && algorithm != "ED")
        return err(QStringLiteral("the signature algorithm is neither Ed nor ED"));
    return MinisignSignature {
        .preHashed = algorithm == "ED",
        .keyId = bytes.mid(algorithmSize, keyIdSize),
        .signature = bytes.mid(algorithmSize + keyIdSize),
        .trustedComment = lines[2].mid(trustedPrefix.size()),
        .globalSignature = std::move(global).value(),
    };
}

Result<Done, QString> verifyMinisign(
    const MinisignPublicKey &key, const MinisignSignature &signature, const QByteArray &message)
{
    // Neither signature covers the key id, so a match proves nothing yet; the test gives a clearer
    // message than a failed signature would.
    if (signature.keyId != key.keyId)
        return err(QStringLiteral("the signature was made with key %1, not with the update key %2")
                       .arg(keyIdText(signature.keyId), keyIdText(key.keyId)));
    if (!sodiumReady())
        return err(QStringLiteral("libsodium could not be initialised"));
    if (!verifyEd25519(signature.signature, signature.preHashed ? blake2b512(message) : message, key.key))
        return err(QStringLiteral("the signature does not match the package"));
    // The signed bytes are the 64 raw signature bytes followed by the comment text without its
    // prefix. Until this passes, nothing in the trusted comment may be relied on.
    if (!verifyEd25519(signature.globalSignature, signature.signature + signature.trustedComment, key.key))
        return err(QStringLiteral("the trusted comment of the signature does not verify"));
    return Done {};
}

} // namespace parlora::updater
