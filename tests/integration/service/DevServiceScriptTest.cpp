/*
 * Runs the development service script as a child process and checks its exit code, its printed
 * text and whether a password file appears. The fixture gives each test a temporary home, so the
 * runs within one test share their data and config folders while separate tests share nothing. One
 * test starts the service twice and stops it; the other puts an HTTP server on the port before the
 * script runs. Both use the fixed port 8787, so they can't run at the same time on one machine.
 */
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

namespace {

struct Outcome {
    int exitCode = -1;
    QString output;
    QString errors;
};

// scripts/dev-service.sh with a private data folder, on the development port 8787.
class DevServiceScriptTest : public ::testing::Test
{
protected:
    Outcome script(const QString &action)
    {
        QProcess process;
        // The rest of the environment is inherited, so the script still finds its programs through
        // PATH; only the two XDG folders are moved.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        process.setProcessEnvironment(environment);
        process.start(PARLORA_SOURCE_DIR "/scripts/dev-service.sh", { action, PARLORA_BUILD_DIR });
        // False on a timeout and also when the script could not be started. It is EXPECT because
        // ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(process.waitForFinished(60'000));
        return { process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError() };
    }

    QString passwordFile() const { return home.filePath("data/Parlora/dev-account-password"); }

    QTemporaryDir home;
};

TEST_F(DevServiceScriptTest, StartsItsOwnServiceOnceAndStopsIt)
{
    const Outcome started = script("start");
    ASSERT_EQ(started.exitCode, 0) << started.errors.toStdString();
    EXPECT_TRUE(started.output.contains("Dictation service on http://127.0.0.1:8787")) << started.output.toStdString();
    EXPECT_TRUE(QFile::exists(passwordFile()));

    // A second start counts as success: it reports the service that is already there and exits
    // with 0.
    const Outcome again = script("start");
    EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
    EXPECT_TRUE(again.output.contains("already listens")) << again.output.toStdString();

    const Outcome stopped = script("stop");
    EXPECT_EQ(stopped.exitCode, 0) << stopped.errors.toStdString();
    EXPECT_TRUE(stopped.output.contains("Stopped")) << stopped.output.toStdString();
}

TEST_F(DevServiceScriptTest, TalksToNoOtherProgramOnItsPort)
{
    // Another user's program took the port first; it answers like a service of its own.
    std::mutex mutex;
    // Filled by the logger on the server's worker threads, hence the mutex. Paths without a
    // handler are logged too, so a request the script shouldn't make would show up here.
    std::vector<std::string> asked;
    httplib::Server impostor;
    impostor.set_logger([&](const httplib::Request &request, const httplib::Response &) {
        const std::lock_guard lock(mutex);
        asked.push_back(request.method + " " + request.path);
    });
    impostor.Get("/v1/health", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(R"({"status":"ok","instance":"00112233445566778899aabbccddeeff"})", "application/json");
    });
    // As the service does, so that the connections an earlier test left in TIME_WAIT don't hold it off.
    impostor.set_socket_options([](socket_t sock) {
        // Runs on the new socket before it is bound, so it has to be registered ahead of
        // bind_to_port.
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Bound on this thread, so the port is already held when the script starts, however late the
    // serving thread gets going.
    ASSERT_TRUE(impostor.bind_to_port("127.0.0.1", 8787)) << "port 8787 is taken";
    std::thread serving([&impostor] { impostor.listen_after_bind(); });

    const Outcome refused = script("start");
    // Stopped and joined before the checks: destroying a joinable std::thread would terminate the
    // whole test program.
    impostor.stop();
    serving.join();

    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains("Another program answers on http://127.0.0.1:8787"))
        << refused.errors.toStdString();
    const std::lock_guard lock(mutex);
    for (const std::string &request : asked)
        EXPECT_EQ(request, "GET /v1/health");
    // The script gives up before it creates a password, so there is none that the other program
    // could have been sent.
    EXPECT_FALSE(QFile::exists(passwordFile()));
}

} // namespace
