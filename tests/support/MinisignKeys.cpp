/*
 * Drives the minisign command-line tool to make a key pair and sign bytes, passing everything
 * through files in the object's temporary folder. The constructor has the tool write the key files
 * that later calls read back. Failures show up as gtest failures, not as return values.
 */
#include "tests/support/MinisignKeys.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace parlora::test {
namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

void runMinisign(const QStringList &arguments)
{
    QProcess minisign;
    minisign.start(QStringLiteral("minisign"), arguments);
    // ASSERT_* returns from this helper alone, so after a failure the caller still goes on to its
    // next step.
    ASSERT_TRUE(minisign.waitForFinished(30'000));
    ASSERT_EQ(minisign.exitCode(), 0) << minisign.readAllStandardError().toStdString();
}

} // namespace

MinisignKeys::MinisignKeys(const QString &name) : m_name(name)
{
    runMinisign({ "-G", "-W", "-p", path(".pub"), "-s", path(".key") });
}

QString MinisignKeys::publicKeyBase64() const
{
    return QString::fromLatin1(readFile(path(".pub")).toBase64());
}

QByteArray MinisignKeys::sign(const QByteArray &bytes, const QStringList &options) const
{
    const QString file = path(".package");
    writeFile(file, bytes);
    // The caller's options follow the fixed arguments. The file names are fixed too, so a second
    // call replaces the package and signature of the first.
    runMinisign(QStringList { "-S", "-s", path(".key"), "-m", file, "-x", path(".minisig") } + options);
    return readFile(path(".minisig"));
}

} // namespace parlora::test
