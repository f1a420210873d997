#include "tests/support/TestAuthority.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace parlora::test {
namespace {

// Runs one command inside `folder`, so the arguments can use bare file names. The channels are
// merged so that readAll() includes what openssl writes to stderr.
void openssl(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() is also false when the program could not start or ran past the default
    // timeout. The exit code means something only after a normal exit, so that is checked first.
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << arguments.join(u' ').toStdString() << ": " << process.readAll().toStdString();
        std::abort();
    }
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        std::abort();
    }
    return file.readAll();
}

} // namespace

TestAuthority TestAuthority::make()
{
    QTemporaryDir folder;
    const QString dir = folder.path();
    // -nodes leaves the key files unencrypted, so no command stops to ask for a passphrase and
    // QSslKey can load the server's key without one.
    const QStringList ecKey { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
    // -x509 makes req write a self-signed certificate instead of a request. The two extensions
    // mark it as an authority that may sign others.
    openssl(dir,
        QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + ecKey
            + QStringList { QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                QStringLiteral("/CN=Parlora test authority"), QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign") });
    openssl(dir,
        QStringList { QStringLiteral("req") } + ecKey
            + QStringList { QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1") });
    QFile extensions(dir + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly)
        || extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
            < 0) {
        ADD_FAILURE() << "cannot write the certificate's extensions";
        std::abort();
    }
    // Closing flushes Qt's write buffer, so the openssl process started next finds the whole file.
    extensions.close();
    openssl(dir,
        { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
            QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
            QStringLiteral("-set_serial"), QStringLiteral("1"), QStringLiteral("-days"), QStringLiteral("2"),
            QStringLiteral("-extfile"), QStringLiteral("server.ext"), QStringLiteral("-out"),
            QStringLiteral("server.pem") });

    TestAuthority authority;
    authority.certificate = QSslCertificate(contents(dir + QStringLiteral("/ca.pem")));
    // The chain holds the server's certificate alone; a client needs `certificate` as its
    // authority to verify it.
    authority.server.chain = { QSslCertificate(contents(dir + QStringLiteral("/server.pem"))) };
    authority.server.key = QSslKey(contents(dir + QStringLiteral("/server.key")), QSsl::Ec);
    // Qt's constructors report unreadable data by giving a null object, so each result is checked
    // here.
    if (authority.certificate.isNull() || authority.server.chain.first().isNull() || authority.server.key.isNull()) {
        ADD_FAILURE() << "openssl made no usable certificates";
        std::abort();
    }
    return authority;
}

} // namespace parlora::test
