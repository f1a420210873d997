#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace parlora::test {

// A key pair of the minisign tool's own making, without a password, in a folder of its own.
class MinisignKeys
{
public:
    explicit MinisignKeys(const QString &name);

    // The secret key file, unprotected by a password.
    QString secretKeyPath() const { return path(".key"); }
    // base64 of the whole public key file, as the build configures it.
    QString publicKeyBase64() const;
    // The signature file of `bytes`; `options` add -t, -l...
    QByteArray sign(const QByteArray &bytes, const QStringList &options = {}) const;

private:
    QString path(const char *suffix) const { return m_dir.filePath(m_name + QLatin1String(suffix)); }

    QTemporaryDir m_dir;
    QString m_name;
};

} // namespace parlora::test
