// The signed-in screens as a user drives them with the pointer and the keyboard, and as a screen
// reader sees them: the parlora app against the reference service on 127.0.0.1, speech played into
// the virtual microphone, recordings played into a null sink whose monitor the test hears.
#include "tests/e2e/MainWindowFixture.h"
#include "tests/e2e/PlaybackSink.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <iostream>

using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

const QString email = QStringLiteral("screens@example.com");
const QString talkButton = QStringLiteral("Hold to talk");
const QString transcribedText = QStringLiteral("Transcribed text");

// For failure messages.
std::string json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson().toStdString();
}

// Each test starts signed in on a loaded record screen, with an account of its own. The talk
// button is worked with separate mouse presses and releases, and results are checked both in the
// window and by asking the service directly with the same token.
class ScreensEndToEnd : public MainWindowFixture
{
protected:
    // The order matters: the account needs the service, the token has to be in the settings before
    // the app starts so that it starts signed in, and the null sink is the default output before
    // the app can play anything. The final wait leaves a loaded record screen in lastTree, which
    // tests read without another wait.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_NO_FATAL_FAILURE(startService());
        token = createAccount(email, password);
        ASSERT_FALSE(token.isEmpty());
        ASSERT_NO_FATAL_FAILURE(writeSettings({ { "parlora.token", token } }));
        ASSERT_TRUE(speakers.start()) << "no null sink for playback";
        ASSERT_NO_FATAL_FAILURE(startWindow());
        ASSERT_NO_FATAL_FAILURE(waitForRecordScreen());
    }

    // The app and the service are finished before their logs are searched, so that what they write
    // while ending is searched too.
    void TearDown() override
    {
        app.finish();
        service.finish();
        expectNotInLogs({ { "token", token }, { "password", password } }, { { "app", &app }, { "service", &service } });
    }

    // Shown, with its loads done: the meter has its numbers and the option lists theirs.
    void waitForRecordScreen()
    {
        ASSERT_TRUE(waitForTree([](const AccessibleTree &tree) {
            const auto meter = tree.find("progress bar", "Weekly word usage");
            const auto language = tree.find("combo box", "Language");
            return meter && !meter->description.isEmpty() && language && language->description == "English"
                && tree.find("push button", talkButton).has_value();
        })) << "the record screen did not load\n"
            << lastTree.dump() << "\n"
            << app.transcript();
    }

    // Holds the talk button down with the pointer while `spoken` plays into the microphone; `shown`
    // is the text that the result card then shows.
    void dictateWithThePointer(const QString &spoken, QString &shown)
    {
        // Made before the button goes down, so that the hold covers only the opening of the
        // microphone and the speech.
        const QString speech = speechFile(spoken);
        // Counted before the press, because the log keeps the lines of earlier dictations: after
        // one dictation the count is 1, and only a second line shows that this press opened the
        // microphone.
        const qsizetype opened = app.count("capturing from");
        ASSERT_NO_FATAL_FAILURE(pointAt("push button", talkButton));
        ASSERT_TRUE(xdotool({ "mousedown", "1" }));
        ASSERT_TRUE(waitUntil([&] { return app.count("capturing from") > opened; }))
            << "holding the talk button did not open the microphone\n"
            << app.transcript();
        ASSERT_NO_FATAL_FAILURE(sayFile(speech));
        ASSERT_TRUE(xdotool({ "mouseup", "1" }));
        ASSERT_TRUE(waitForTree([&](const AccessibleTree &tree) {
            const auto result = tree.findAnywhere("text", transcribedText);
            return result && isTranscriptOf(result->text, spoken);
        })) << "the result card did not show the speech\n"
            << lastTree.dump() << "\n"
            << app.transcript() << "\n"
            << service.transcript();
        // Under the other cards: the user scrolls down to it.
        ASSERT_NO_FATAL_FAILURE(scrollIntoSight("text", transcribedText));
        // Handed back through a parameter because gtest's ASSERT macros need a function that
        // returns void. After a failure `shown` keeps its old value.
        shown = lastTree.find("text", transcribedText)->text;
    }

    QJsonObject ask(const QString &path) const
    {
        // EXPECT rather than ASSERT, since this method returns a value: a status other than 200
        // fails the test but the body is still returned. Inside a waitUntil, a single such answer
        // is enough to fail the test.
        const ServiceAnswer answer = askService("GET", path, token);
        EXPECT_EQ(answer.status, 200) << path.toStdString() << "\n" << json(answer.body);
        return answer.body;
    }

    QJsonArray history() const { return ask("/v1/history?limit=50").value("items").toArray(); }
    // -1 where the number is missing, so that a malformed answer does not pass for an unused
    // account's 0.
    qint64 wordsUsed() const { return ask("/v1/usage").value("words_used").toInteger(-1); }

    // Destroyed after TearDown has finished the app, so the sink outlives whatever plays into it.
    PlaybackSink speakers;
    // The first 16 of a UUID's 32 hex digits, so plain ASCII.
    const QString password = QUuid::createUuid().toString(QUuid::Id128).left(16);
    QString token;
};

TEST_F(ScreensEndToEnd, TheRecordScreenNamesEachControl)
{
    // Compares the whole list, so a control that is added, missing, renamed or moved fails the
    // test. The tree is the one SetUp waited for.
    EXPECT_EQ(lastTree.shown(),
        QStringList({ "application: Parlora", "frame: Parlora", "heading: Parlora", "push button: Sign out",
            "page tab list: ", "page tab: Record", "page tab: History", "page tab: Dictionary",
            "progress bar: Weekly word usage", "push button: Hold to talk",
            "label: Hold to talk, or tap once to start and again to stop.", "panel: Dictation options",
            "combo box: Tone", "combo box: Language", "combo box: Microphone", "check box: Auto-copy",
            "check box: Translate to English", "check box: Save recordings", "check box: Play sounds",
            "panel: Shortcut settings" }))
        << lastTree.dump();
}

// Follows one dictation through the places it must reach: the result card, the clipboard, the
// service's history and usage, the weekly meter, and the History tab with its recording. The text
// and the word count are taken once and then compared everywhere else.
TEST_F(ScreensEndToEnd, HoldingTheTalkButtonShowsCopiesAndCountsTheSpeechWhichHistoryPlaysToTheEnd)
{
    const qint64 wordsBefore = wordsUsed();
    ASSERT_EQ(wordsBefore, 0);
    EXPECT_EQ(lastTree.find("progress bar", "Weekly word usage")->description, "0 / 100,000 words this week");
    // The settings file held only the token when the app started, so this is the app's own
    // default. The clipboard check below depends on it.
    ASSERT_TRUE(lastTree.find("check box", "Auto-copy")->has("checked")) << "auto-copy is on from the start";

    QString text;
    ASSERT_NO_FATAL_FAILURE(dictateWithThePointer(sentence, text));
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == text; }))
        << "clipboard: " << QGuiApplication::clipboard()->text().toStdString();

    const QJsonArray entries = history();
    ASSERT_EQ(entries.size(), 1) << QJsonDocument(entries).toJson().data();
    const QJsonObject entry = entries.first().toObject();
    EXPECT_EQ(entry.value("text").toString(), text);
    // The service's own count is the reference: usage and the meter must both grow by exactly this
    // number, however the recognizer split the words.
    const qint64 counted = entry.value("word_count").toInteger();
    EXPECT_GT(counted, 0);
    EXPECT_EQ(wordsUsed(), wordsBefore + counted);
    // QString::number puts no comma between thousands, so this matches the meter only while the
    // count is below 1,000.
    const QString meterText = QString::number(wordsBefore + counted) + " / 100,000 words this week";
    // The dictation ended with the window scrolled to the result card, so the meter has to be
    // brought back into sight.
    ASSERT_NO_FATAL_FAILURE(scrollIntoSight("progress bar", "Weekly word usage"));
    EXPECT_TRUE(waitForTree([&](const AccessibleTree &tree) {
        const auto meter = tree.find("progress bar", "Weekly word usage");
        return meter && meter->description == meterText;
    })) << lastTree.dump();

    ASSERT_NO_FATAL_FAILURE(click("page tab", "History"));
    ASSERT_NO_FATAL_FAILURE(waitForShown("push button", text));
    ASSERT_TRUE(entry.value("has_audio").toBool()) << json(entry);
    const double audioSeconds = entry.value("audio_seconds").toDouble();
    // Also gives the sound checks at the end their meaning: with a length of 0 both lower bounds
    // would be 0 and silence would pass.
    ASSERT_GT(audioSeconds, 1.0) << json(entry);
    // A screen reader hears the entry's meta line and its recording's length.
    const auto card = lastTree.find("push button", text);
    ASSERT_TRUE(card) << lastTree.dump();
    EXPECT_TRUE(card->description.contains(QString::number(counted) + " words")) << card->description.toStdString();
    EXPECT_TRUE(card->description.endsWith(". Copy")) << card->description.toStdString();
    const auto play = lastTree.find("push button", "Play recording");
    ASSERT_TRUE(play) << lastTree.dump();
    // Whole seconds padded to two digits: 3.6 s rounds to 4 and gives "0:04". The fixed "0:" fits
    // recordings shorter than a minute.
    EXPECT_EQ(play->description, QString("0:%1").arg(std::llround(audioSeconds), 2, 10, QChar('0')));

    // Listening starts before the click, so that the beginning of the playback is caught, and
    // after the dictation, so that no sound from it is measured.
    ASSERT_TRUE(speakers.listen());
    ASSERT_NO_FATAL_FAILURE(click("push button", "Play recording"));
    // The button changes its name while it plays. "Pause recording" has to be seen first, or the
    // wait for "Play recording" below would hold before playback had begun.
    ASSERT_TRUE(waitForTree([](const AccessibleTree &tree) {
        return tree.find("push button", "Pause recording").has_value();
    })) << "the recording did not start\n"
        << lastTree.dump() << "\n"
        << app.transcript();
    // The recording's own length and 20 s more: 3.5 s of audio gives 23.5 s.
    const auto patience = std::chrono::milliseconds(qint64(audioSeconds * 1000)) + 20s;
    ASSERT_TRUE(waitForTree(
        [](const AccessibleTree &tree) { return tree.find("push button", "Play recording").has_value(); }, patience))
        << "the recording did not come to its end\n"
        << lastTree.dump();
    // Whatever the sink still held at the end has reached its monitor by then.
    const double endHeard = speakers.recordedSeconds();
    // Waits for half a second of further monitor sound data, silent or not, so that the tail of
    // the playback is in the file before heard() reads it.
    ASSERT_TRUE(waitUntil([&] { return speakers.recordedSeconds() > endHeard + 0.5; }));
    EXPECT_FALSE(app.saw("cannot play a recording")) << app.transcript();

    // The recording holds the speech between short silences, and pauses between its words.
    const HeardSound heard = speakers.heard();
    const std::string figures = "a recording of " + std::to_string(audioSeconds) + " s sounded for "
        + std::to_string(heard.loudSeconds) + " s over " + std::to_string(heard.spanSeconds) + " s: " + heard.timeline;
    // For a recording of 4 s the span must reach 2.4 s and the loud frames 2 s. Playback that
    // broke off halfway would span 2 s at most and fail.
    EXPECT_GE(heard.spanSeconds, 0.6 * audioSeconds) << figures;
    EXPECT_GE(heard.loudSeconds, 0.5 * audioSeconds) << figures;
}

// The service stops only after SetUp has signed in and loaded the screen, so sending the clip is
// what fails. The clip is followed both in the window and as a file in the kept-clips folder.
TEST_F(ScreensEndToEnd, AClipRecordedWhileTheServiceIsDownIsKeptAndSentAgainOnceItIsBack)
{
    const QDir keptClips(home.filePath("data/Parlora/kept-clips"));
    // The button's name goes on after "Send again", while click needs the full name. The listing
    // has lines of the form "role: name", so the role is cut off and the rest returned; nothing is
    // returned where no such button is listed.
    const auto sendAgainButton = [](const AccessibleTree &tree) -> std::optional<QString> {
        for (const QString &shown : tree.shown()) {
            if (shown.startsWith("push button: Send again"))
                return shown.mid(QStringLiteral("push button: ").size());
        }
        return std::nullopt;
    };
    service.finish();
    const QString speech = speechFile(sentence);
    const qsizetype opened = app.count("capturing from");
    // The steps of dictateWithThePointer without its end, since no result card can be expected
    // while the service is down.
    ASSERT_NO_FATAL_FAILURE(pointAt("push button", talkButton));
    ASSERT_TRUE(xdotool({ "mousedown", "1" }));
    ASSERT_TRUE(waitUntil([&] { return app.count("capturing from") > opened; })) << app.transcript();
    ASSERT_NO_FATAL_FAILURE(sayFile(speech));
    ASSERT_TRUE(xdotool({ "mouseup", "1" }));
    ASSERT_TRUE(waitForTree([](const AccessibleTree &tree) {
        return tree.findAnywhere("panel", "Not sent yet").has_value();
    })) << "no clip was kept\n"
        << lastTree.dump() << "\n"
        << app.transcript();
    EXPECT_EQ(keptClips.entryList(QDir::Files).size(), 1);

    // The account has to outlive the restart: history() below asks with the token from before it.
    ASSERT_NO_FATAL_FAILURE(startService());
    ASSERT_NO_FATAL_FAILURE(scrollIntoSight("panel", "Not sent yet"));
    const std::optional<QString> button = sendAgainButton(lastTree);
    ASSERT_TRUE(button) << lastTree.dump();
    ASSERT_NO_FATAL_FAILURE(click("push button", *button));
    ASSERT_TRUE(waitForTree([&](const AccessibleTree &tree) {
        const auto result = tree.findAnywhere("text", transcribedText);
        const auto kept = tree.findAnywhere("panel", "Not sent yet");
        // Once the clip is sent, the panel is still expected in the tree but no longer visible,
        // hence findAnywhere and the check of its state.
        return result && isTranscriptOf(result->text, sentence) && kept && !kept->has("visible");
    })) << "sending again did not show the speech\n"
        << lastTree.dump() << "\n"
        << app.transcript() << "\n"
        << service.transcript();
    EXPECT_TRUE(keptClips.entryList(QDir::Files).isEmpty());
    // One entry and not two: sending again must not store the dictation twice.
    EXPECT_EQ(history().size(), 1);
}

// SIGKILL cannot be caught, so the app gets no chance to save anything as it dies: what the next
// start finds must have been written while recording.
TEST_F(ScreensEndToEnd, ADictationCutShortByAKillIsKeptAndSentAgainAtTheNextStart)
{
    const QDir keptClips(home.filePath("data/Parlora/kept-clips"));
    const QString speech = speechFile(sentence);
    const qsizetype opened = app.count("capturing from");
    ASSERT_NO_FATAL_FAILURE(pointAt("push button", talkButton));
    ASSERT_TRUE(xdotool({ "mousedown", "1" }));
    ASSERT_TRUE(waitUntil([&] { return app.count("capturing from") > opened; })) << app.transcript();
    // Started once the log shows the open microphone, so it leaves out the time the app took to
    // open it.
    QElapsedTimer recording;
    recording.start();
    ASSERT_NO_FATAL_FAILURE(sayFile(speech));

    // Still talking when the app dies.
    ASSERT_EQ(::kill(pid_t(app.pid()), SIGKILL), 0);
    const qint64 recorded = recording.elapsed();
    app.finish();
    // The X server holds the button down even after the app is gone; without the release it would
    // still be pressed when the next app starts.
    ASSERT_TRUE(xdotool({ "mouseup", "1" }));
    // The unfinished dictation lies on disk under this suffix, and recovery at the next start must
    // leave none behind.
    EXPECT_EQ(keptClips.entryList({ "*.recording" }, QDir::Files).size(), 1);

    // The same accessibility bus, which outlives the app.
    ASSERT_NO_FATAL_FAILURE(startApp(bus.clientEnvironment()));
    ASSERT_TRUE(waitForTree([](const AccessibleTree &tree) {
        return tree.findAnywhere("panel", "Not sent yet").has_value();
    })) << "the cut dictation was not kept\n"
        << lastTree.dump() << "\n"
        << app.transcript();
    const QString recoveredAs = "recovered a dictation cut short, ";
    const auto recovered = std::find_if(
        app.lines().begin(), app.lines().end(), [&](const QString &line) { return line.contains(recoveredAs); });
    ASSERT_NE(recovered, app.lines().end()) << app.transcript();
    // Takes the first word after the phrase: "recovered a dictation cut short, 3200 ms" gives
    // "3200 ms", then 3200. A word that is no number would give 0.
    const qint64 kept = recovered->section(recoveredAs, 1).section(' ', 0, 0).toLongLong();
    // Printed as a figure only; no limit is set on how much may be lost.
    std::cout << "[ figure ] killed after " << recorded << " ms of recording: " << kept << " ms kept, "
              << recorded - kept << " ms lost\n";
    EXPECT_EQ(keptClips.entryList({ "*.recording" }, QDir::Files), QStringList());

    ASSERT_NO_FATAL_FAILURE(scrollIntoSight("panel", "Not sent yet"));
    std::optional<QString> button;
    for (const QString &shown : lastTree.shown()) {
        if (shown.startsWith("push button: Send again"))
            button = shown.mid(QStringLiteral("push button: ").size());
    }
    ASSERT_TRUE(button) << lastTree.dump();
    ASSERT_NO_FATAL_FAILURE(click("push button", *button));
    // The whole sentence is expected, so what the kill cost must not include any of the speech.
    ASSERT_TRUE(waitForTree([&](const AccessibleTree &tree) {
        const auto result = tree.findAnywhere("text", transcribedText);
        return result && isTranscriptOf(result->text, sentence);
    })) << "sending the cut dictation again did not show its speech\n"
        << lastTree.dump() << "\n"
        << app.transcript() << "\n"
        << service.transcript();
    EXPECT_TRUE(keptClips.entryList(QDir::Files).isEmpty());
}

// The terms are written unlike ordinary spelling, so that finding them in the result shows the
// dictionary at work and not just the recognizer.
TEST_F(ScreensEndToEnd, TheDictionarySavedOnItsTabSpellsTheNextDictation)
{
    // Words that the recognizer hears even when it mishears the start of the sentence.
    const QStringList terms { "OVER", "Lazy Dog" };
    ASSERT_NO_FATAL_FAILURE(click("page tab", "Dictionary"));
    const QString editor = "Dictionary, one word or phrase per line";
    // The field can be found before it is ready; only once it is enabled has the dictionary
    // loaded, and only then is it typed into.
    ASSERT_TRUE(waitForTree([&](const AccessibleTree &tree) {
        const auto field = tree.find("text", editor);
        return field && field->has("enabled");
    })) << "the dictionary did not load\n"
        << lastTree.dump();
    ASSERT_NO_FATAL_FAILURE(click("text", editor));
    // One term a line, Enter between them.
    ASSERT_TRUE(xdotool({ "type", terms[0] }) && xdotool({ "key", "Return" }) && xdotool({ "type", terms[1] }));
    // Save must not be clicked before both terms have arrived, or it could store half of them.
    ASSERT_TRUE(waitForTree([&](const AccessibleTree &tree) {
        const auto field = tree.find("text", editor);
        // The listing shows line breaks as spaces.
        return field && field->text == terms.join(' ');
    })) << lastTree.dump();
    ASSERT_NO_FATAL_FAILURE(click("push button", "Save"));
    ASSERT_NO_FATAL_FAILURE(waitForShown("status bar", "Saved 2 terms."));
    // Asks the service, so the status line alone does not pass for a save. The array comparison
    // also fixes the order of the terms.
    EXPECT_EQ(ask("/v1/dictionary").value("terms").toArray(), QJsonArray::fromStringList(terms));

    ASSERT_NO_FATAL_FAILURE(click("page tab", "Record"));
    ASSERT_NO_FATAL_FAILURE(waitForRecordScreen());
    QString text;
    ASSERT_NO_FATAL_FAILURE(dictateWithThePointer(sentence, text));
    // The search is case-sensitive: "over the lazy dog" contains neither "OVER" nor "Lazy Dog".
    for (const QString &term : terms)
        EXPECT_TRUE(text.contains(term)) << text.toStdString();
}

// One account goes through all the steps, and their order is fixed: saving is switched off before
// the dictation, so that its entry has no audio; that entry is what the history deletion removes;
// the account goes last, because its token is refused from then on.
TEST_F(ScreensEndToEnd, PrivacySettingsStopSavingRecordingsThenDeleteTheHistoryAndTheAccount)
{
    ASSERT_NO_FATAL_FAILURE(click("push button", "Privacy Settings"));
    ASSERT_NO_FATAL_FAILURE(waitForShown("heading", "Privacy Settings"));
    // The switch shows what the service keeps before it is turned.
    ASSERT_TRUE(waitForTree([](const AccessibleTree &tree) {
        const auto saving = tree.find("check box", "Save recordings");
        return saving && saving->has("checked");
    })) << lastTree.dump();
    ASSERT_NO_FATAL_FAILURE(click("check box", "Save recordings"));
    EXPECT_TRUE(waitForTree([](const AccessibleTree &tree) {
        const auto saving = tree.find("check box", "Save recordings");
        return saving && !saving->has("checked");
    })) << lastTree.dump();
    // Polled apart from the check box, which may change before the service has stored the choice.
    // The dictation below must not start until it has.
    EXPECT_TRUE(waitUntil([&] { return ask("/v1/me/settings").value("save_audio") == false; }));

    ASSERT_NO_FATAL_FAILURE(click("page tab", "Record"));
    ASSERT_NO_FATAL_FAILURE(waitForRecordScreen());
    QString text;
    ASSERT_NO_FATAL_FAILURE(dictateWithThePointer(sentence, text));
    const QJsonArray entries = history();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_FALSE(entries.first().toObject().value("has_audio").toBool()) << json(entries.first().toObject());
    ASSERT_NO_FATAL_FAILURE(click("page tab", "History"));
    // A play button would show beside the card, in the same row.
    ASSERT_NO_FATAL_FAILURE(scrollIntoSight("push button", text));
    // The entry's row is in sight by now, so a missing button means there is none and not that it
    // is scrolled away.
    EXPECT_FALSE(lastTree.find("push button", "Play recording")) << lastTree.dump();

    ASSERT_NO_FATAL_FAILURE(click("push button", "Privacy Settings"));
    ASSERT_NO_FATAL_FAILURE(click("push button", "Delete all my history"));
    ASSERT_NO_FATAL_FAILURE(waitForShown("dialog", "Delete all your history?"));
    ASSERT_NO_FATAL_FAILURE(click("push button", "Delete"));
    // The number is that of the single dictation made above.
    ASSERT_NO_FATAL_FAILURE(waitForShown("status bar", "Deleted 1 history entry"));
    EXPECT_TRUE(history().isEmpty());
    ASSERT_NO_FATAL_FAILURE(click("page tab", "History"));
    // Waiting for the empty list's label first makes the next check meaningful: before the list
    // had reloaded, the old entry could still be there.
    ASSERT_NO_FATAL_FAILURE(waitForShown("label", "No dictations yet"));
    EXPECT_FALSE(lastTree.find("push button", text)) << lastTree.dump();

    ASSERT_NO_FATAL_FAILURE(click("push button", "Privacy Settings"));
    ASSERT_NO_FATAL_FAILURE(click("push button", "Delete my account"));
    // The confirmation field must take the focus by itself, since xdotool types into whatever has
    // it.
    ASSERT_TRUE(waitForTree([](const AccessibleTree &tree) {
        return isFocused(tree, "text", "Type DELETE to confirm");
    })) << lastTree.dump();
    ASSERT_TRUE(xdotool({ "type", "DELETE" }));
    // The button becomes enabled once the word is in, and a click before that would do nothing.
    ASSERT_TRUE(waitForTree([](const AccessibleTree &tree) {
        const auto button = tree.find("push button", "Delete account");
        return button && button->has("enabled");
    })) << lastTree.dump();
    ASSERT_NO_FATAL_FAILURE(click("push button", "Delete account"));
    ASSERT_TRUE(waitForTree([](const AccessibleTree &tree) {
        return tree.find("form", "Sign in") && tree.find("text", "Email");
    })) << "the sign-in card did not come back\n"
        << lastTree.dump();
    // Deleting the account must also take the token out of the app's own settings.
    EXPECT_FALSE(settings().contains("parlora.token")) << readFile(settingsPath()).toStdString();
    // askService is called directly because ask() expects 200. The right password being refused
    // shows that the account is gone and not merely signed out.
    EXPECT_EQ(askService("POST", "/v1/auth/login", {}, { { "email", email }, { "password", password } }).status, 401);
    // A token issued before the deletion must stop working too.
    EXPECT_EQ(askService("GET", "/v1/usage", token).status, 401);
}

} // namespace
