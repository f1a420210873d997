/*
 * Turns a session token into a hex SHA-256 digest, and recognises a session by digesting the
 * stored token again and comparing.
 */
#include "ui/core/keptclips/AccountKey.h"

#include <QCryptographicHash>

namespace parlora {

QString accountKey(const QString &token)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // This prefix is part of every key on disk: with another one, no clip already kept would match
    // its session.
    hash.addData(QByteArrayLiteral("parlora kept clip account\n"));
    hash.addData(token.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

bool stillSignedIn(const std::optional<QString> &storedToken, const QString &account)
{
    return storedToken && accountKey(*storedToken) == account;
}

} // namespace parlora
