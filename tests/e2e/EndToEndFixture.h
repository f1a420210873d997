#pragma once

#include "tests/e2e/WatchedProcess.h"
#include "tests/support/DesktopTools.h"

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace parlora::test {

bool xdotool(const QStringList &arguments);

// What the reference service answered a request that a test made itself.
struct ServiceAnswer {
    int status = 0;
    QJsonObject body;
};

// What the end-to-end tests share: a private home, the reference service on 127.0.0.1, the parlora
// app, a focused target app, and the steps of a dictation into it.
class EndToEndFixture : public ::testing::Test
{
protected:
    // The app's service address is built in.
    static inline const QString serviceUrl = QStringLiteral("http://127.0.0.1:8787");
    static inline const QString sentence = QStringLiteral("the quick brown fox jumped over the lazy dog");

    // The user's settings and data stay untouched: everything lives in a temporary home.
    QProcessEnvironment environment() const;
    QString settingsPath() const { return home.filePath("config/Parlora/settings.json"); }
    QJsonObject settings() const;
    void writeSettings(const QJsonObject &values) const;

    void startService(const QStringList &extraArguments = {});
    // A request of the test's own, beside the app's; `token` signs it when given.
    ServiceAnswer askService(
        const QByteArray &verb, const QString &path, const QString &token = {}, const QJsonObject &body = {}) const;
    // Returns the new account's token.
    QString createAccount(const QString &email, const QString &password) const;
    // `extra` adds to (or replaces) the app's environment; `program` is the built parlora unless
    // given.
    void startApp(const QProcessEnvironment &extra = {}, const QString &program = {});
    void focusTarget();
    // Runs `parlora --dictation <action>` as a key binding of the desktop would, until it has
    // handed the action to the running app; `extra` adds to the app's environment.
    bool dictationCommand(const QString &action, const QProcessEnvironment &extra = {}) const;

    // Waits until the microphone is open, so that no word is spoken into the void.
    void waitForMicrophone();
    // Plays `text` into the virtual microphone and returns once it has been heard.
    void say(const QString &text);
    // Speech of `text` in a WAV file, made ahead so that sayFile starts at once.
    QString speechFile(const QString &text) const;
    void sayFile(const QString &wav);
    // Whether `received` is exactly what the service made of the app's last dictation, and that
    // is recognisably `spoken`: the recognizer mishears a few words of synthetic speech when the
    // clip's 10 ms frames fall unluckily.
    bool isTranscriptOf(const QString &received, const QString &spoken) const;
    bool sawStatus(const QString &start) const { return app.saw("parlora.pill: status: \"" + start); }
    QStringList fieldChanges() const { return target.linesAfter("text:"); }
    // Waits for the dictated text to arrive in the target's field, pasted at once, and for the
    // target's clipboard to come back.
    void expectInserted(const QString &spoken);
    // The field's part of that: the text arrives in one paste and the pill says so.
    void expectPastedOnce(const QString &spoken);
    // Whether the target kept the focus from the moment it first got it.
    void expectTargetKeptFocus() const;
    // Fails for each secret that appears, whole or half, in a process's output.
    static void expectNotInLogs(std::initializer_list<std::pair<const char *, QString>> secrets,
        std::initializer_list<std::pair<const char *, const WatchedProcess *>> logs);

    static QString readFile(const QString &path);

    QTemporaryDir home;
    WatchedProcess service { environment() };
    WatchedProcess app;
    WatchedProcess target;
    XWindow targetWindow = 0;
};

} // namespace parlora::test
