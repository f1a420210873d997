// Quit while the administrator step waits for its password: the host, started as the program
// starts it, with the real installer over a feed on 127.0.0.1 and a password prompt that a stand-in
// answers a few seconds later, unless it has ended by then.
#include "src/app/Host.h"
#include "src/platform/x11/X11Desktop.h"
#include "src/updater/install/FeedInstaller.h"
#include "tests/integration/updater/Package.h"
#include "tests/support/Await.h"
#include "tests/support/MinisignKeys.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace parlora;
using namespace parlora::test;
using namespace parlora::platform;
using namespace parlora::updater;

namespace {

// Sets both the script's sleep and the wait at the end of the test. It must stay well above the
// 2000 ms allowed for ending the host, or a host that waits for the prompt would pass.
constexpr auto promptAnsweredAfter = std::chrono::seconds(4);

TEST(QuitDuringInstall, TheHostEndsWithoutWaitingForThePromptAndNothingRestartsAfterIt)
{
    const TestAuthority authority = TestAuthority::make();
    const MinisignKeys publisher(QStringLiteral("publisher"));
    QTemporaryDir apps;
    const QString bundle = apps.filePath("parlora");
    ASSERT_NO_FATAL_FAILURE(makeBundleFolder(bundle, "0.2.0"));
    const QByteArray package = bundlePackage("parlora-0.3.0", "0.3.0");
    // The signature covers the package's bytes and its trusted comment, not the address, so the
    // address can be filled in below once the server's port is known.
    const QByteArray release = R"({"version":"0.3.0","url":"https://127.0.0.1/package","signature":")"
        + publisher.sign(package, { "-t", "version:0.3.0" }).toBase64() + R"("})";
    TestHttpServer feed(authority.server);
    const QByteArray document = QByteArray(release).replace("https://127.0.0.1", feed.baseUrl());
    feed.setHandler([&](const RecordedRequest &request) {
        return request.target == "/package" ? TestResponse { 200, "OK", {}, package }
                                            : TestResponse::json(200, document, "OK");
    });

    QTemporaryDir prompt;
    const QString launcher = prompt.filePath("pkexec");
    {
        // This scope closes the script before it is run: its text must be flushed, and Linux
        // refuses to execute a file that is open for writing.
        QFile script(launcher);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script reports that the prompt is up, sleeps 4 s and then runs the command it was
        // given. If it outlives the host, that command still runs, and the checks at the end would
        // notice a replaced bundle.
        script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/at-prompt\"\nsleep "
            + QByteArray::number(qint64(promptAnsweredAfter.count())) + "\nexec \"$@\"\n");
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    int restarts = 0;
    app::StartupHooks hooks;
    // The hooks replace the parts that reach outside the test: the update source, the
    // administrator step and the restart.
    hooks.desktop = platform::createX11Desktop();
    hooks.createUpdateInstaller = [&](QThreadPool &blocking) {
        UpdaterConfig config = builtInUpdaterConfig().value();
        config.endpoints = { QUrl(QString::fromUtf8(feed.baseUrl() + "/latest.json")) };
        config.pubkey = publisher.publicKeyBase64();
        InstallSteps steps;
        // As in a folder only root may write.
        steps.exchange = [](const QByteArray &, const QByteArray &) { return EACCES; };
        // The failed exchange above leads the installer here. The cancellation is handed on, so
        // that ending the host can reach the launcher while it sleeps.
        steps.asAdministrator = [&](const QByteArray &command, const Cancelled &cancelled) {
            return runAsAdministratorWith(launcher, command, cancelled);
        };
        return makeFeedInstaller(
            { std::move(config), RunningProgram { *SemVer::parse(u"0.2.0"), "linux", "x86_64", "app", bundle },
                { authority.certificate }, blocking, {}, std::move(steps) });
    };
    // Counts instead of restarting, which would replace the test's own process.
    hooks.restartAfterUpdate = [&](host::StateRegistry &) -> Result<Done, QString> {
        ++restarts;
        return Done {};
    };
    auto started = app::Host::start(std::move(hooks));
    ASSERT_TRUE(started);
    std::unique_ptr<app::Host> host = std::move(started).value();

    // The installation needs the version that a check has found, so the check has to finish first.
    const auto found
        = await<std::optional<QString>, QString>([&](auto done) { host->updates().check(std::move(done)); });
    ASSERT_TRUE(found && found.value() == "0.3.0");
    host->updates().install([](const Result<Done, QString> &) {});
    // Once this file exists the script is in its sleep, so the host is ended in the middle of the
    // prompt and not before it.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(prompt.filePath("at-prompt")); }));

    // Quit ends the event loop, and the program then ends its host.
    QElapsedTimer ending;
    ending.start();
    host.reset();
    // A host that waited for the prompt would need nearly 4 s, so 2 s tells the two apart and
    // leaves room for a slow machine.
    EXPECT_LT(ending.elapsed(), 2000) << "the host waited for the password prompt";

    // Waits 5 s, one second past the script's sleep, so that a late command or restart would have
    // happened before the checks.
    runFor(promptAnsweredAfter + std::chrono::seconds(1));
    EXPECT_EQ(restarts, 0) << "restarted after Quit";
    EXPECT_EQ(contentOf(bundle, "parlora"), "#!/bin/sh\necho 0.2.0\n");
}

} // namespace
