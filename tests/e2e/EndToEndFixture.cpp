/*
 * Sets the stage for a dictation and judges what came of it. Starting the service, the app and the
 * target each returns only once that process is ready, so the steps can follow one another without
 * pauses. The service and the app live in a temporary home, through environment(). Results are
 * read from outside: the target's printed lines, the app's log and settings file, the clipboard,
 * and the service's own history.
 */
#include "tests/e2e/EndToEndFixture.h"

#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace parlora::test {

namespace {

// focusTarget has the target put this on the clipboard, and expectInserted waits for it to return
// after the paste.
const QString earlierClipboard = QStringLiteral("copied before the dictation");

QStringList wordsOf(const QString &text)
{
    // Anything but a-z and the apostrophe separates words: "The fox's den, 2 dogs" gives the,
    // fox's, den, dogs.
    return text.toLower().split(QRegularExpression(QStringLiteral("[^a-z']+")), Qt::SkipEmptyParts);
}

bool hasSomeWordsOf(const QString &received, const QString &spoken)
{
    const QStringList got = wordsOf(received);
    const QStringList expected = wordsOf(spoken);
    const auto found
        = std::count_if(expected.begin(), expected.end(), [&](const QString &word) { return got.contains(word); });
    // A third of the spoken words is enough, in any order. Of the nine in "the quick brown fox
    // jumped over the lazy dog", three pass (3 * 3 >= 9) and two do not. "the" is spoken twice and
    // so counts twice when it is received once.
    return found * 3 >= expected.size();
}

// Either half of a secret is enough to give it away: a log that shortens it leaks it too.
bool leaks(const WatchedProcess &process, const QString &secret)
{
    // Nine characters are searched for as the first four and the last five; the whole secret
    // contains both, so it needs no search of its own. A secret of fewer than two characters is
    // not looked for.
    const qsizetype half = secret.size() / 2;
    return half > 0 && (process.saw(secret.first(half)) || process.saw(secret.sliced(half)));
}

} // namespace

bool xdotool(const QStringList &arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).has_value();
}

QProcessEnvironment EndToEndFixture::environment() const
{
    // The desktop's variables, such as the display, must stay, so only the home paths are
    // replaced. The fixture's `service` member calls this while it is being constructed, so it may
    // use only members declared before that one, as `home` is.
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

QJsonObject EndToEndFixture::settings() const
{
    // A missing or malformed file reads as an empty object.
    return QJsonDocument::fromJson(readFile(settingsPath()).toUtf8()).object();
}

void EndToEndFixture::writeSettings(const QJsonObject &values) const
{
    // A fresh home has no config folder yet, and opening a file does not create one. The write
    // replaces the whole file, so values to be kept must be in `values`.
    QDir().mkpath(QFileInfo(settingsPath()).path());
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(values).toJson());
}

QString EndToEndFixture::readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty string, so a caller can poll one that does not exist yet.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void EndToEndFixture::startService(const QStringList &extraArguments)
{
    // Taken from serviceUrl ("8787") so that the service listens where the app and the tests look
    // for it.
    const QString servicePort = QString::number(QUrl(serviceUrl).port());
    ASSERT_TRUE(service.start(PARLORA_SERVICE_EXECUTABLE,
        QStringList { "--port", servicePort, "--data-dir", home.filePath("service"), "--weekly-word-limit", "100000" }
            + extraArguments));
    ASSERT_TRUE(service.waitForLine("listening on " + serviceUrl))
        << "is another service using port " << servicePort.toStdString() << "?\n"
        << service.transcript();
}

ServiceAnswer EndToEndFixture::askService(
    const QByteArray &verb, const QString &path, const QString &token, const QJsonObject &body) const
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(serviceUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    const QByteArray payload = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson();
    // Declared after `network`, so the reply is deleted first; the manager is its parent and would
    // otherwise delete it a second time.
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, payload));
    // A timeout gives status 0 and an empty body. A refused connection has no HTTP status either
    // and also reads as 0.
    if (!waitUntil([&] { return reply->isFinished(); }))
        return {};
    return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
        QJsonDocument::fromJson(reply->readAll()).object() };
}

QString EndToEndFixture::createAccount(const QString &email, const QString &password) const
{
    const ServiceAnswer answer
        = askService("POST", "/v1/auth/register", {}, { { "email", email }, { "password", password } });
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failure
    // the token may be empty.
    EXPECT_EQ(answer.status, 201) << QJsonDocument(answer.body).toJson().data();
    return answer.body.value("access_token").toString();
}

void EndToEndFixture::startApp(const QProcessEnvironment &extra, const QString &program)
{
    QProcessEnvironment values = environment();
    // Inserted last, so a variable in `extra` wins over the same one from environment().
    values.insert(extra);
    app.setEnvironment(values);
    ASSERT_TRUE(app.start(program.isEmpty() ? QStringLiteral(PARLORA_EXECUTABLE) : program, {}));
    // The pill's shortcut is registered by then.
    ASSERT_TRUE(app.waitForLine("parlora.app: started")) << app.transcript();
    ASSERT_FALSE(app.saw("handed this launch to the running copy")) << "another parlora is running";
    // The log line says nothing of the main window, so that is awaited separately.
    ASSERT_TRUE(waitUntil([&] { return !visibleWindows(app.pid(), "^Parlora$").isEmpty(); }));
}

void EndToEndFixture::focusTarget()
{
    ASSERT_TRUE(target.start(FOCUS_TARGET, { "target", "--clipboard-text", earlierClipboard }));
    ASSERT_TRUE(waitUntil([&] {
        const QList<XWindow> windows = visibleWindows(target.pid(), "^target$");
        // value(0) is 0 while the list is empty, and no X window has the id 0, so the wait goes on
        // until the window shows.
        targetWindow = windows.value(0);
        return targetWindow != 0;
    }));
    xdotool({ "windowactivate", QString::number(targetWindow) });
    ASSERT_TRUE(waitUntil([&] { return focusedWindow() == targetWindow; })) << "the target never got the focus";
    // The clipboard must hold this before any dictation, or its return afterwards could not be
    // checked.
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->text() == earlierClipboard; }));
}

bool EndToEndFixture::dictationCommand(const QString &action, const QProcessEnvironment &extra) const
{
    QProcessEnvironment values = environment();
    values.insert(extra);
    return runTool(QStringLiteral(PARLORA_EXECUTABLE), { "--dictation", action }, values).has_value();
}

void EndToEndFixture::waitForMicrophone()
{
    ASSERT_TRUE(waitUntil([&] { return app.saw("capturing from"); })) << app.transcript();
}

void EndToEndFixture::say(const QString &text)
{
    WatchedProcess speaker;
    ASSERT_TRUE(speaker.start(MIC_SAY, { text }));
    ASSERT_TRUE(waitUntil([&] { return !speaker.isRunning(); })) << speaker.transcript();
}

QString EndToEndFixture::speechFile(const QString &text) const
{
    // A new name for each call, so several clips can lie in the home together; they go when it
    // does.
    QString path = home.filePath(QUuid::createUuid().toString(QUuid::Id128) + ".wav");
    // The voice of mic-say.sh.
    EXPECT_TRUE(runTool("espeak-ng", { "-v", "en-us", "-w", path, text })) << "espeak-ng failed";
    return path;
}

void EndToEndFixture::sayFile(const QString &wav)
{
    WatchedProcess speaker;
    ASSERT_TRUE(speaker.start(MIC_SAY, { "--wav", wav }));
    ASSERT_TRUE(waitUntil([&] { return !speaker.isRunning(); })) << speaker.transcript();
}

bool EndToEndFixture::isTranscriptOf(const QString &received, const QString &spoken) const
{
    // Unrelated text is turned down here, which spares a request to the service on each poll.
    if (!hasSomeWordsOf(received, spoken))
        return false;
    const QString token = settings().value("parlora.token").toString();
    const ServiceAnswer answer = askService("GET", "/v1/history?limit=1", token);
    const QJsonArray latest = answer.body.value("items").toArray();
    // Only outer whitespace of the received text is forgiven; the rest must equal the service's
    // text exactly.
    return !latest.isEmpty() && latest.first().toObject().value("text").toString() == received.trimmed();
}

void EndToEndFixture::expectInserted(const QString &spoken)
{
    // The paste comes first: before it, the clipboard still holds the earlier text, and the check
    // below would pass too soon.
    expectPastedOnce(spoken);
    EXPECT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->text() == earlierClipboard; }))
        << "clipboard: " << QGuiApplication::clipboard()->text().toStdString();
}

void EndToEndFixture::expectPastedOnce(const QString &spoken)
{
    EXPECT_TRUE(waitUntil([&] {
        const QStringList changes = fieldChanges();
        return !changes.isEmpty() && isTranscriptOf(changes.last(), spoken);
    })) << "field: "
        << fieldChanges().join(" | ").toStdString() << "\n"
        << app.transcript();
    EXPECT_TRUE(waitUntil([&] { return sawStatus("Inserted ✓"); })) << app.transcript();
    // Counted after the pill's report, so that text arriving in pieces shows up as more than one
    // change.
    EXPECT_EQ(fieldChanges().size(), 1) << "the text arrives in one paste: "
                                        << fieldChanges().join(" | ").toStdString();
}

void EndToEndFixture::expectTargetKeptFocus() const
{
    const QStringList &lines = target.lines();
    QStringList losses;
    // Starts at the first "focused", so an "unfocused" printed before it is no loss. Lines
    // "unfocused", "focused", "unfocused" give one loss.
    for (auto line = std::find(lines.begin(), lines.end(), "focused"); line != lines.end(); ++line) {
        if (line->startsWith("unfocused"))
            losses << *line;
    }
    EXPECT_EQ(losses, QStringList()) << "the target lost the focus";
}

void EndToEndFixture::expectNotInLogs(std::initializer_list<std::pair<const char *, QString>> secrets,
    std::initializer_list<std::pair<const char *, const WatchedProcess *>> logs)
{
    // Each secret is looked for in each log; a failure names both by their labels and does not
    // print the secret.
    for (const auto &[name, secret] : secrets) {
        for (const auto &[log, process] : logs)
            EXPECT_FALSE(leaks(*process, secret)) << "the " << name << " is in the " << log << "'s log";
    }
}

} // namespace parlora::test
