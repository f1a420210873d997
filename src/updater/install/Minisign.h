#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace parlora::updater {

// A minisign public key file: an untrusted comment line, then base64 of "Ed", the 8-byte key id
// and the 32-byte Ed25519 key.
struct MinisignPublicKey {
    QByteArray keyId;
    QByteArray key;
};

// A minisign signature file: an untrusted comment line; base64 of the algorithm ("Ed" signs the
// file itself, "ED" its BLAKE2b-512 hash), the key id and the 64-byte signature; the trusted
// comment line; base64 of the global signature over the signature and the trusted comment.
struct MinisignSignature {
    bool preHashed = false;
    QByteArray keyId;
    QByteArray signature;
    QByteArray trustedComment; // the text after "trusted comment: ", as signed
    QByteArray globalSignature;
};

// Both parsers take the file's bytes and fail with what is wrong with them.
Result<MinisignPublicKey, QString> parseMinisignPublicKey(const QByteArray &file);
Result<MinisignSignature, QString> parseMinisignSignature(const QByteArray &file);

// Checks that `signature` was made by `key` over `message`, trusted comment included.
Result<Done, QString> verifyMinisign(
    const MinisignPublicKey &key, const MinisignSignature &signature, const QByteArray &message);

} // namespace parlora::updater
