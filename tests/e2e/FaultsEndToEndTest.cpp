// What a user meets when the dictation's road breaks: the service gone before or during the
// transcription, a server error, the account's token revoked while speaking. Each ends with one
// clear sentence on the pill, the target's field and clipboard untouched, the clip kept when the
// fault may pass, and the app able to dictate again once the fault is gone.
#include "tests/e2e/SignedInDictation.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>

using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

const QString unreachable = QStringLiteral("Can't reach the Parlora server. Check the server URL and your connection.");

class FaultsEndToEnd : public SignedInDictation
{
protected:
    // The pill says `status`, the target's field and clipboard are as they were, and the pill
    // goes away by itself.
    void expectFailedWith(const QString &status)
    {
        EXPECT_TRUE(waitUntil([&] { return sawStatus(status); })) << app.transcript();
        EXPECT_TRUE(waitUntil([&] { return pillHidden(); })) << "the pill stayed";
        EXPECT_TRUE(fieldChanges().isEmpty()) << fieldChanges().join(" | ").toStdString();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied before the dictation"));
    }

    // The fault is over: the next dictation goes through.
    void expectRecovered()
    {
        ASSERT_NO_FATAL_FAILURE(holdShortcutAndSay(sentence));
        expectInserted(sentence);
    }

    void restartService()
    {
        service.finish();
        ASSERT_NO_FATAL_FAILURE(startService());
    }

    qsizetype keptClips() const { return QDir(home.filePath("data/Parlora/kept-clips")).entryList(QDir::Files).size(); }

    // Bytes the service has been sent and not yet read: the app's request is with it.
    static bool requestWaitsAtTheService()
    {
        const auto sockets = runTool(QStringLiteral("ss"), { "-Htn", "state", "established", "( sport = :8787 )" });
        static const QRegularExpression unread(
            QStringLiteral("^\\s*([1-9]\\d*)\\s"), QRegularExpression::MultilineOption);
        return sockets && unread.match(*sockets).hasMatch();
    }
};

TEST_F(FaultsEndToEnd, ServiceDownSaysItCannotBeReached)
{
    service.finish();
    ASSERT_NO_FATAL_FAILURE(holdShortcutAndSay(sentence));
    expectFailedWith(unreachable);
    EXPECT_TRUE(app.saw(R"(no response: QNetworkReply::ConnectionRefusedError "/v1/transcribe")")) << app.transcript();
    EXPECT_EQ(keptClips(), 1) << "the clip waits to be sent again";

    ASSERT_NO_FATAL_FAILURE(startService());
    expectRecovered();
}

TEST_F(FaultsEndToEnd, ServiceKilledDuringTheTranscriptionSaysItCannotBeReached)
{
    // Held still, the service takes the request into its socket and never answers.
    ASSERT_NO_FATAL_FAILURE(holdShortcutAndSay(sentence, [&] { ::kill(static_cast<pid_t>(service.pid()), SIGSTOP); }));
    ASSERT_TRUE(waitUntil([&] { return sawStatus("Working…"); })) << app.transcript();
    ASSERT_TRUE(waitUntil([] { return requestWaitsAtTheService(); })) << "the request never reached the service";
    ::kill(static_cast<pid_t>(service.pid()), SIGKILL);
    expectFailedWith(unreachable);

    ASSERT_NO_FATAL_FAILURE(restartService());
    expectRecovered();
}

TEST_F(FaultsEndToEnd, TokenRevokedWhileSpeakingAsksForASignIn)
{
    targetMustKeepFocus = false;
    ASSERT_NO_FATAL_FAILURE(holdShortcutAndSay(sentence, [&] {
        httplib::Client http("127.0.0.1", 8787);
        const auto deleted = http.Delete("/v1/me", { { "Authorization", "Bearer " + token.toStdString() } });
        ASSERT_TRUE(deleted);
        ASSERT_EQ(deleted->status, 200) << deleted->body;
    }));
    expectFailedWith(QStringLiteral("Sign in to Parlora first"));
    EXPECT_TRUE(app.saw(R"("POST" "/v1/transcribe" failed: 401 "unauthorized")")) << app.transcript();
    // The main window signs out and comes forward for the sign-in.
    EXPECT_TRUE(waitUntil([&] {
        const QList<XWindow> windows = visibleWindows(app.pid(), "^Parlora$");
        return windows.contains(focusedWindow());
    })) << "the main window did not come forward";
    EXPECT_TRUE(waitUntil([&] { return !settings().contains("parlora.token"); }, 5s)) << "still signed in";
    EXPECT_EQ(keptClips(), 0);
}

class ServerErrorEndToEnd : public FaultsEndToEnd
{
protected:
    QStringList serviceArguments() const override { return { "--fail-every", "1" }; }
};

TEST_F(ServerErrorEndToEnd, AServerErrorShowsTheRequestIdTheServiceLogged)
{
    ASSERT_NO_FATAL_FAILURE(holdShortcutAndSay(sentence));
    ASSERT_TRUE(waitUntil([&] { return service.saw("/v1/transcribe 500"); })) << service.transcript();
    const QRegularExpressionMatch logged
        = QRegularExpression(QStringLiteral("/v1/transcribe 500 \\[(\\w+)\\]")).match(service.lines().join('\n'));
    ASSERT_TRUE(logged.hasMatch()) << service.transcript();
    expectFailedWith("Something went wrong on the server. (Ref: " + logged.captured(1) + ")");
}

} // namespace
