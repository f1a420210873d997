/*
 * Runs the built service as a child process and judges it from outside, by its exit code, its
 * printed lines, the modes of the files it makes and its HTTP answers. A run that should end by
 * itself goes through runService, which gathers the whole outcome. A run that should stay up goes
 * through startService, which reads the port from the announcement, and is ended with terminate.
 * Where a test needs no particular port it passes 0 and lets the system choose.
 */
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString output;
    QString errors;
};

// A launcher becomes the program to start, and the service's path and arguments follow the
// launcher's own: "setpriv --reuid=65534 ... <service> --port 0". An empty launcher, the default,
// starts the service directly.
Outcome runService(const QStringList &arguments, const QStringList &launcher = {})
{
    QProcess process;
    if (launcher.isEmpty())
        process.start(PARLORA_SERVICE_EXECUTABLE, arguments);
    else
        process.start(launcher.first(), launcher.mid(1) << PARLORA_SERVICE_EXECUTABLE << arguments);
    // A service still running after ten seconds fails the test, and QProcess kills it when it goes
    // out of scope. QProcess collects both streams during the wait, so reading them afterwards
    // loses nothing.
    EXPECT_TRUE(process.waitForFinished(10'000));
    return { process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError() };
}

// Tests run as root, whom no folder's mode stops; the service then runs as nobody.
QStringList unprivileged()
{
    // Any other user is already bound by folder modes, and the empty list makes runService start
    // the service without a launcher.
    if (::geteuid() != 0)
        return {};
    // Root's supplementary groups are dropped too, as they could still open a folder to the new
    // user.
    return { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };
}

// Only the nine permission bits, so a private folder gives 0700 without its file type. A path that
// cannot be looked up gives 0, which matches none of the modes expected below.
unsigned mode(const QString &path)
{
    struct stat info {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Starts the service and waits for it to say where it listens: the port, or 0 when it did not.
int startService(QProcess &process, const QStringList &arguments)
{
    process.start(PARLORA_SERVICE_EXECUTABLE, arguments);
    QString announced;
    // The line may arrive in pieces, so they are joined until it is complete. The wait also fails
    // when the process ends, so a service that dies at its start does not hold the loop.
    while (!announced.contains('\n') && process.waitForReadyRead(10'000))
        announced += process.readAllStandardOutput();
    const QRegularExpressionMatch port
        = QRegularExpression("listening on http://127\\.0\\.0\\.1:(\\d+)").match(announced);
    EXPECT_TRUE(port.hasMatch()) << announced.toStdString() << process.readAllStandardError().toStdString();
    return port.hasMatch() ? port.captured(1).toInt() : 0;
}

// SIGTERM alone would end a process abnormally; a normal exit with code 0 shows that the service
// caught it and shut down in order. The ASSERT leaves only this function, not the test that called
// it.
void terminate(QProcess &process)
{
    process.terminate();
    // The recognisers finish loading their models first, which takes long under sanitizers.
    ASSERT_TRUE(process.waitForFinished(90'000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(ServiceExecutableTest, ExplainsItsOptions)
{
    const Outcome help = runService({ "--help" });
    EXPECT_EQ(help.exitCode, 0);
    for (const char *option : { "--port", "--data-dir", "--weekly-word-limit", "--help" })
        EXPECT_TRUE(help.output.contains(option)) << option;

    // One mistake each: a port above 65535, a value that is no number, an unknown option and an
    // option without its value. Wrong usage ends with 2, while the failures to start tested below
    // end with 1.
    for (const QStringList &wrong : { QStringList { "--port", "70000" }, QStringList { "--weekly-word-limit=lots" },
             QStringList { "--frobnicate" }, QStringList { "--data-dir" } }) {
        const Outcome refused = runService(wrong);
        EXPECT_EQ(refused.exitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(refused.errors.contains("--help")) << refused.errors.toStdString();
    }
}

TEST(ServiceExecutableTest, ADataFolderItCannotUseEndsItWithOneClearLine)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("a-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Closed to nobody, as whom the second case runs the service, but open to root, who made it.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A path below a plain file fails even for root, so the first case needs no launcher. The
    // second fails only by permission and must give up root first.
    const struct {
        QString dataDir;
        QStringList launcher;
        const char *problem;
    } cases[] = {
        { dir.filePath("a-file/service"), {}, "Not a directory" },
        { dir.filePath("service"), unprivileged(), "Permission denied" },
    };
    for (const auto &c : cases) {
        const Outcome refused = runService({ "--port", "0", "--data-dir", c.dataDir }, c.launcher);
        EXPECT_EQ(refused.exitCode, 1) << refused.errors.toStdString();
        EXPECT_EQ(refused.errors.count('\n'), 1) << refused.errors.toStdString();
        EXPECT_TRUE(refused.errors.contains(c.problem)) << refused.errors.toStdString();
    }
}

TEST(ServiceExecutableTest, ServesFromAPrivateDataFolderUntilTerminated)
{
    QTemporaryDir dir;
    // None of the three levels exists yet, so the service has to make them all.
    const QString data = dir.filePath("made/for/service");
    QProcess process;
    // The 7 has to come back as word_limit in the usage answer, which shows that the option took
    // effect.
    const int port = startService(process, { "--port", "0", "--data-dir", data, "--weekly-word-limit", "7" });
    ASSERT_NE(port, 0);

    httplib::Client http("127.0.0.1", port);
    auto signedUp = http.Post(
        "/v1/auth/register", R"({"email":"ada@example.org","password":"correct horse"})", "application/json");
    ASSERT_TRUE(signedUp);
    EXPECT_EQ(signedUp->status, 201);
    const std::string token = nlohmann::json::parse(signedUp->body).at("access_token").get<std::string>();
    auto usage = http.Get("/v1/usage", { { "Authorization", "Bearer " + token } });
    ASSERT_TRUE(usage);
    EXPECT_NE(usage->body.find(R"("word_limit":7)"), std::string::npos) << usage->body;

    for (const QString &folder : { dir.filePath("made"), dir.filePath("made/for"), data })
        EXPECT_EQ(mode(folder), 0700U) << folder.toStdString();
    EXPECT_EQ(mode(data + "/service.sqlite3"), 0600U);

    // Only the owner of the data folder can tell this run from another program on the port.
    auto health = http.Get("/v1/health");
    ASSERT_TRUE(health);
    QFile instance(data + "/instance");
    ASSERT_TRUE(instance.open(QIODevice::ReadOnly));
    const std::string named = instance.readAll().trimmed().toStdString();
    EXPECT_EQ(named.size(), 32U);
    // An answer without the field gives an empty text here and so a plain mismatch.
    EXPECT_EQ(nlohmann::json::parse(health->body).value("instance", ""), named) << health->body;
    EXPECT_EQ(mode(data + "/instance"), 0600U);

    terminate(process);
}

TEST(ServiceExecutableTest, ASecondServiceOnTheSamePortEndsAtOnceWithOneClearLine)
{
    QTemporaryDir dir;
    QProcess first;
    // The second service asks for the port the first still holds. Their data folders differ, so
    // the port is all they can clash over.
    const int port = startService(first, { "--port", "0", "--data-dir", dir.filePath("first") });
    ASSERT_NE(port, 0);

    const Outcome second = runService({ "--port", QString::number(port), "--data-dir", dir.filePath("second") });
    EXPECT_EQ(second.exitCode, 1) << second.output.toStdString();
    EXPECT_EQ(second.errors.count('\n'), 1) << second.errors.toStdString();
    EXPECT_TRUE(second.errors.contains("cannot listen on 127.0.0.1:" + QString::number(port)))
        << second.errors.toStdString();
    terminate(first);
}

// Connections that the side holding the port closed first wait in TIME_WAIT for a minute.
TEST(ServiceExecutableTest, TakesOverAPortRightAfterItsLastHolderEnded)
{
    QTemporaryDir dir;
    const auto byTheService = [&] {
        QProcess earlier;
        const int port = startService(earlier, { "--port", "0", "--data-dir", dir.filePath("earlier") });
        // The library's client asks the service to close the connection after its answer.
        EXPECT_TRUE(httplib::Client("127.0.0.1", port).Get("/v1/health"));
        terminate(earlier);
        return port;
    };
    // Like most servers, Qt's sets SO_REUSEADDR on the port it listens on.
    const auto byAnotherProgram = [] {
        QTcpServer server;
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        EXPECT_TRUE(server.waitForNewConnection(5000));
        std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
        // Closing this side first puts TIME_WAIT on the server's port; had the client closed
        // first, its own port would have it.
        accepted->close();
        // The state is asked first because waitForDisconnected returns false on a socket that is
        // already unconnected.
        EXPECT_TRUE(client.state() == QAbstractSocket::UnconnectedState || client.waitForDisconnected(5000));
        return int(server.serverPort());
    };
    const std::pair<const char *, std::function<int()>> holders[]
        = { { "the service", byTheService }, { "another program", byAnotherProgram } };
    for (const auto &[holder, leavePort] : holders) {
        const int port = leavePort();
        ASSERT_NE(port, 0) << holder;
        QProcess process;
        EXPECT_EQ(startService(process, { "--port", QString::number(port), "--data-dir", dir.filePath("later") }), port)
            << "after " << holder;
        // A service that could not take the port has ended by itself and was reported above.
        if (process.state() == QProcess::Running)
            terminate(process);
    }
}

} // namespace
