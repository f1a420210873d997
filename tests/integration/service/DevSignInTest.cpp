/*
 * Runs the sign-in tool as a child process against a service inside the test process, then reads
 * the files the tool leaves: the settings with the token, and the account's password. Both lie in
 * the fixture's temporary home, so repeated signIn calls in one test build on each other. Between
 * runs the tests rewrite or compare the settings to see what is kept and what is made anew.
 */
#include "tests/integration/service/RunningService.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace parlora::test;

namespace {

class DevSignInTest : public ::testing::Test
{
protected:
    // The tool's exit code; its error text goes to `errors`.
    int signIn(const QString &baseUrl, QByteArray *errors = nullptr)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        tool.setProcessEnvironment(environment);
        tool.start(PARLORA_DEV_SIGNIN_EXECUTABLE,
            { "--base-url", baseUrl, "--password-file", home.filePath("data/dev-account-password") });
        EXPECT_TRUE(tool.waitForFinished(30'000));
        if (errors)
            *errors = tool.readAllStandardError();
        return tool.exitCode();
    }

    int signIn() { return signIn(service.baseUrl()); }

    QJsonObject settings() const
    {
        QFile file(settingsPath());
        // A missing file and invalid JSON both give an empty object, so a token that isn't there
        // reads as an empty string.
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    void writeSettings(const QJsonObject &values) const
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(values).toJson());
    }

    // Has to lie under the XDG_CONFIG_HOME that signIn sets, or the tests would look at a file the
    // tool never touches.
    QString settingsPath() const { return home.filePath("config/Parlora/settings.json"); }

    static unsigned mode(const QString &path)
    {
        struct stat info {
        };
        // The mask drops the file type and keeps the permission bits. A failed stat gives 0, which
        // can't pass for 0600.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

    QTemporaryDir home;
    RunningService service;
};

TEST_F(DevSignInTest, CreatesTheAccountOnceAndKeepsAWorkingToken)
{
    // QFile creates the file but not its folders, so writeSettings would fail without this.
    ASSERT_TRUE(QDir().mkpath(home.filePath("config/Parlora")));
    // The service never issued this token, so the tool has to replace it and leave the tone alone.
    writeSettings({ { "parlora.tone", "formal" }, { "parlora.token", "stale" } });

    ASSERT_EQ(signIn(), 0);
    const QString token = settings().value("parlora.token").toString();
    // 32 bytes are 256 bits; at 6 bits a character, unpadded base64 needs 43.
    EXPECT_EQ(token.size(), 43);
    EXPECT_EQ(settings().value("parlora.tone").toString(), "formal");
    // writeSettings asks for no special permissions, so the tool has to narrow a file that already
    // exists.
    EXPECT_EQ(mode(settingsPath()), 0600U);
    EXPECT_EQ(mode(home.filePath("data/dev-account-password")), 0600U);

    // The stored token still works, so this run must keep it rather than sign in again.
    ASSERT_EQ(signIn(), 0);
    EXPECT_EQ(settings().value("parlora.token").toString(), token);

    // A lost token signs in again with the kept password, to the same account.
    writeSettings({ { "parlora.tone", "formal" } });
    ASSERT_EQ(signIn(), 0);
    EXPECT_NE(settings().value("parlora.token").toString(), token);
    EXPECT_FALSE(settings().value("parlora.token").toString().isEmpty());
}

TEST_F(DevSignInTest, FailsClearlyWithoutAService)
{
    QByteArray errors;
    // Nothing is expected to listen on port 1. The failed run must also leave no settings file
    // behind.
    EXPECT_EQ(signIn("http://127.0.0.1:1", &errors), 1);
    EXPECT_TRUE(errors.contains("Can't reach the Parlora server")) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

} // namespace
