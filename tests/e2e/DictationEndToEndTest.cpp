// Dictation as a user does it: the parlora app, the reference service on 127.0.0.1, a focused
// target app, the global shortcut pressed with xdotool and speech played into the virtual
// microphone.
#include "tests/e2e/WatchedProcess.h"
#include "tests/support/Await.h"
#include "tests/support/DesktopTools.h"
#include "tests/support/QtPrinters.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

// The app's service address is built in.
const QString servicePort = QStringLiteral("8787");
const QString earlierClipboard = QStringLiteral("copied before the dictation");
const QString sentence = QStringLiteral("the quick brown fox jumped over the lazy dog");

QStringList wordsOf(const QString &text)
{
    return text.toLower().split(QRegularExpression(QStringLiteral("[^a-z']+")), Qt::SkipEmptyParts);
}

// Speech recognition may miss a word or two of synthetic speech.
bool hasMostWordsOf(const QString &received, const QString &spoken)
{
    const QStringList got = wordsOf(received);
    const QStringList expected = wordsOf(spoken);
    const auto found
        = std::count_if(expected.begin(), expected.end(), [&](const QString &word) { return got.contains(word); });
    return found * 3 >= expected.size() * 2;
}

bool xdotool(const QStringList &arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).has_value();
}

// Either half of a secret is enough to give it away: a log that shortens it leaks it too.
bool leaks(const WatchedProcess &process, const QString &secret)
{
    const qsizetype half = secret.size() / 2;
    return half > 0 && (process.saw(secret.first(half)) || process.saw(secret.sliced(half)));
}

// What the focus target said of its focus from the moment it first got it.
QStringList focusLossesAfterFirstFocus(const WatchedProcess &target)
{
    const QStringList &lines = target.lines();
    QStringList losses;
    for (auto line = std::find(lines.begin(), lines.end(), "focused"); line != lines.end(); ++line) {
        if (line->startsWith("unfocused"))
            losses << *line;
    }
    return losses;
}

class DictationEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_NO_FATAL_FAILURE(startService());
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_NO_FATAL_FAILURE(startApp());
        ASSERT_NO_FATAL_FAILURE(focusTarget());
    }

    // Checks that hold for every dictation, on the whole output of the processes.
    void TearDown() override
    {
        target.finish();
        app.finish();
        service.finish();
        EXPECT_EQ(focusLossesAfterFirstFocus(target), QStringList()) << "the target lost the focus";
        for (const auto &[name, secret] : { std::pair("token", token), std::pair("password", password) }) {
            for (const auto &[log, process] :
                { std::pair("app", &app), std::pair("service", &service), std::pair("sign-in tool", &signInTool) }) {
                EXPECT_FALSE(leaks(*process, secret)) << "the " << name << " is in the " << log << "'s log";
            }
        }
    }

    // The user's settings and data stay untouched: everything lives in a temporary home.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment values = QProcessEnvironment::systemEnvironment();
        values.insert("HOME", home.path());
        values.insert("XDG_CONFIG_HOME", home.filePath("config"));
        values.insert("XDG_DATA_HOME", home.filePath("data"));
        values.insert("XDG_CACHE_HOME", home.filePath("cache"));
        values.insert("XDG_STATE_HOME", home.filePath("state"));
        // Pill statuses and the moment the microphone opens; every other module too, so that the
        // search for secrets covers all the app's log lines.
        values.insert("QT_LOGGING_RULES", "parlora.*=true");
        return values;
    }

    void startService()
    {
        ASSERT_TRUE(service.start(PARLORA_SERVICE_EXECUTABLE,
            { "--port", servicePort, "--data-dir", home.filePath("service"), "--weekly-word-limit", "100000" }));
        ASSERT_TRUE(service.waitForLine("listening on http://127.0.0.1:" + servicePort))
            << "is another service using port " << servicePort.toStdString() << "?\n"
            << service.transcript();
    }

    void signIn()
    {
        const QString passwordFile = home.filePath("dev-password");
        ASSERT_TRUE(signInTool.start(PARLORA_DEV_SIGNIN_EXECUTABLE,
            { "--base-url", "http://127.0.0.1:" + servicePort, "--password-file", passwordFile }));
        ASSERT_TRUE(waitUntil([&] { return !signInTool.isRunning(); }, 30s)) << signInTool.transcript();
        signInTool.finish();
        password = readFile(passwordFile).trimmed();
        token = QJsonDocument::fromJson(readFile(home.filePath("config/Parlora/settings.json")).toUtf8())
                    .object()
                    .value("parlora.token")
                    .toString();
        ASSERT_FALSE(password.isEmpty() || token.isEmpty()) << signInTool.transcript();
    }

    static QString readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void startApp()
    {
        ASSERT_TRUE(app.start(PARLORA_EXECUTABLE, {}));
        // The pill's shortcut is registered by then.
        ASSERT_TRUE(app.waitForLine("parlora.app: started")) << app.transcript();
        ASSERT_FALSE(app.saw("handed this launch to the running copy")) << "another parlora is running";
        // The main window comes up focused; the target takes the focus from it.
        ASSERT_TRUE(waitUntil([&] { return !visibleWindows(app.pid(), "^Parlora$").isEmpty(); }));
    }

    void focusTarget()
    {
        ASSERT_TRUE(target.start(FOCUS_TARGET, { "target", "--clipboard-text", earlierClipboard }));
        ASSERT_TRUE(waitUntil([&] {
            const QList<XWindow> windows = visibleWindows(target.pid(), "^target$");
            targetWindow = windows.value(0);
            return targetWindow != 0;
        }));
        xdotool({ "windowactivate", QString::number(targetWindow) });
        ASSERT_TRUE(waitUntil([&] { return focusedWindow() == targetWindow; })) << "the target never got the focus";
        ASSERT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->text() == earlierClipboard; }));
    }

    // Waits until the microphone is open, so that no word is spoken into the void.
    void waitForMicrophone()
    {
        ASSERT_TRUE(waitUntil([&] { return app.saw("capturing from"); })) << app.transcript();
    }

    // Plays `text` into the virtual microphone and returns once it has been heard.
    void say(const QString &text)
    {
        WatchedProcess speaker;
        ASSERT_TRUE(speaker.start(MIC_SAY, { text }));
        ASSERT_TRUE(waitUntil([&] { return !speaker.isRunning(); })) << speaker.transcript();
    }

    bool sawStatus(const QString &start) const { return app.saw("parlora.pill: status: \"" + start); }

    XWindow pillWindow() const
    {
        const QList<XWindow> windows = allWindows(app.pid(), "^Parlora$");
        const auto pill = std::find_if(windows.begin(), windows.end(),
            [](XWindow window) { return windowGeometry(window).size() == QSize(240, 56); });
        return pill == windows.end() ? 0 : *pill;
    }

    // A search for windows can fail while one changes; xwininfo would then wait for a click.
    bool pillShown() const
    {
        const XWindow pill = pillWindow();
        return pill != 0 && isViewable(pill);
    }
    bool pillHidden() const { return isUnmapped(pillWindow()); }

    QStringList fieldChanges() const { return target.linesAfter("text:"); }

    // Waits for the dictated text to arrive in the target's field, pasted at once, and for the
    // target's clipboard to come back.
    void expectInserted(const QString &spoken)
    {
        EXPECT_TRUE(waitUntil([&] {
            const QStringList changes = fieldChanges();
            return !changes.isEmpty() && hasMostWordsOf(changes.last(), spoken);
        })) << "field: "
            << fieldChanges().join(" | ").toStdString() << "\n"
            << app.transcript();
        EXPECT_TRUE(waitUntil([&] { return sawStatus("Inserted ✓"); })) << app.transcript();
        EXPECT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->text() == earlierClipboard; }))
            << "clipboard: " << QGuiApplication::clipboard()->text().toStdString();
        EXPECT_EQ(fieldChanges().size(), 1)
            << "the text arrives in one paste: " << fieldChanges().join(" | ").toStdString();
    }

    QTemporaryDir home;
    WatchedProcess service { environment() };
    WatchedProcess signInTool { environment() };
    WatchedProcess app { environment() };
    WatchedProcess target;
    XWindow targetWindow = 0;
    QString token;
    QString password;
};

TEST_F(DictationEndToEnd, HoldingTheShortcutTypesTheSpeechIntoTheFocusedAppAndKeepsItsClipboard)
{
    ASSERT_TRUE(xdotool({ "keydown", "ctrl+shift+space" }));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    EXPECT_TRUE(sawStatus("Listening 0:0")) << app.transcript();
    EXPECT_TRUE(waitUntil([&] { return pillShown(); })) << "the pill did not show";
    // The deliberate hold: as long as the speech lasts, about two and a half seconds.
    ASSERT_NO_FATAL_FAILURE(say(sentence));
    ASSERT_TRUE(xdotool({ "keyup", "space" }) && xdotool({ "keyup", "shift" }) && xdotool({ "keyup", "ctrl" }));

    EXPECT_TRUE(waitUntil([&] { return sawStatus("Working…"); })) << app.transcript();
    expectInserted(sentence);
    EXPECT_TRUE(waitUntil([&] { return pillHidden(); })) << "the pill stayed";
}

TEST_F(DictationEndToEnd, TapToStartAndTapToStopTypesTheSpeech)
{
    ASSERT_TRUE(xdotool({ "key", "ctrl+shift+space" }));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    ASSERT_NO_FATAL_FAILURE(say(sentence));
    EXPECT_FALSE(sawStatus("Working…")) << "a tap stopped the dictation";
    ASSERT_TRUE(xdotool({ "key", "ctrl+shift+space" }));

    expectInserted(sentence);
}

TEST_F(DictationEndToEnd, EscapeWhileListeningHidesThePillAndSendsNothing)
{
    ASSERT_TRUE(xdotool({ "key", "ctrl+shift+space" }));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    ASSERT_TRUE(waitUntil([&] { return pillShown(); })) << "the pill did not show";
    ASSERT_NO_FATAL_FAILURE(say("this must not be sent"));
    ASSERT_TRUE(xdotool({ "key", "Escape" }));

    EXPECT_TRUE(waitUntil([&] { return pillHidden(); })) << "the pill stayed";
    // Once the app has cancelled, nothing of this dictation can be sent any more.
    ASSERT_TRUE(waitUntil([&] { return app.saw("dictation cancelled"); })) << app.transcript();
    EXPECT_TRUE(service.saw("GET /v1/languages")) << "the service log misses the app's requests\n"
                                                  << service.transcript();
    EXPECT_FALSE(service.saw("/v1/transcribe")) << service.transcript();
    EXPECT_FALSE(sawStatus("Working…"));
    EXPECT_TRUE(fieldChanges().isEmpty()) << fieldChanges().join(" | ").toStdString();
}

} // namespace
