/*
 * Runs the whole record screen from pressing the button to the text on the clipboard, against a
 * scripted server, a fake microphone and a clock that moves only when a test advances it. A test
 * sets its answers and stored choices, calls `show` to build the screen and wait for its loads,
 * then presses, grants the microphone, speaks and releases. The recorder state says when each step
 * is done, and later checks read the result, the message, the copied texts and the kept clips.
 * Requests and copies add up over a test, even when the screen is replaced, so the expected counts
 * cover the whole test.
 */
#include "ui/main/record/RecordScreen.h"

#include "tests/support/Await.h"
#include "tests/support/FakeMicrophone.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScreenParts.h"
#include "tests/unit/RecordServiceFixture.h"
#include "ui/core/keptclips/AccountKey.h"
#include "ui/core/keptclips/KeptClip.h"
#include "ui/core/settings/SettingsKeys.h"

using namespace parlora;
using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

class RecordScreenTest : public RecordServiceFixture
{
protected:
    // A good transcription is the default, so a test scripts an answer only when it needs another.
    void SetUp() override { answerTranscription(R"({"text":"Hello there","word_count":2,"language":"en"})"); }

    void answerTranscription(const QByteArray &json) { answers["POST /v1/transcribe"] = TestResponse::json(200, json); }

    void makeScreen()
    {
        // Signing out is only counted, so the screen lives on after a 401 and can be checked. On a
        // second call the new screen is built before the old one is destroyed.
        screen = std::make_unique<RecordScreen>(RecordScreen::Dependencies {
            parts.context(client, [this] { ++signOuts; }), microphone.getStream(), adapter.time });
    }

    // A screen shown and done loading (the service's settings turn "Save recordings" off).
    void show()
    {
        makeScreen();
        // One condition for each load: the catalog enables the languages, the settings turn the
        // switch off, and usage shows either the meter or an error. A failed usage load therefore
        // passes, but a failed catalog or settings load would time out here.
        ASSERT_TRUE(waitUntil([&] {
            return screen->controls()->languageEnabled() && !screen->controls()->saveRecordings()
                && (screen->meter()->shown() || !screen->message().isEmpty());
        }));
    }

    // Presses the button, grants the microphone and speaks for `spoken` while the press lasts.
    void pressAndSpeak(std::chrono::milliseconds spoken)
    {
        screen->press();
        // The stream can be granted only once the press has led to a request for it.
        ASSERT_TRUE(waitUntil([&] { return microphone.pendingRequests() == 1; }));
        stream = microphone.grant();
        ASSERT_TRUE(waitUntil([&] { return screen->recorderState() == RecorderState::Recording; }));
        // Sound and clock advance together in steps of 50 ms, so a press of 250 ms is exactly five
        // steps. A length that is not a multiple of 50 would be rounded up.
        for (auto done = 0ms; done < spoken; done += 50ms) {
            stream.lock()->speak(50ms);
            adapter.time->advance(50ms);
        }
    }

    // A whole dictation: held, released, transcribed.
    void dictate()
    {
        pressAndSpeak(1s);
        screen->release();
        // Done cannot be left over from an earlier dictation, because `pressAndSpeak` has already
        // waited for Recording.
        ASSERT_TRUE(waitUntil([&] { return screen->recorderState() == RecorderState::Done; }));
    }

    QByteArray sentField(const QByteArray &name) const
    {
        // Looks at the latest upload only, so at least one must have been sent. A field that is
        // absent gives the same empty result as an empty one.
        for (const auto &part : parseMultipart(requestsTo("POST /v1/transcribe").last())) {
            if (part.name == name)
                return part.data;
        }
        return {};
    }

    FakeMicrophone microphone;
    // Weak, so the fixture itself does not keep the stream alive after the recorder has let go of
    // it.
    std::weak_ptr<FakeAudioStream> stream;
    ScreenParts parts { adapter };
    int signOuts = 0;
    std::unique_ptr<RecordScreen> screen;
};

TEST_F(RecordScreenTest, ShowingLoadsUsageLanguagesSettingsAndStoredChoices)
{
    // Must be stored before `show`, as the screen takes the choices in while it is built and
    // loaded.
    store.set(settings_keys::tone, "formal");
    show();
    EXPECT_EQ(screen->meter()->text(), "120 / 2,000 words this week");
    EXPECT_EQ(screen->controls()->tone(), "formal");
    EXPECT_FALSE(screen->controls()->saveRecordings());
    EXPECT_EQ(screen->talkLabel(), "Hold to talk");
    EXPECT_EQ(screen->message(), "");
}

TEST_F(RecordScreenTest, FailedLoadsShowTheirMessageAndUnauthorizedSignsOut)
{
    answers["GET /v1/usage"] = failure(500, "internal_error");
    show();
    EXPECT_FALSE(screen->meter()->shown());
    EXPECT_EQ(screen->message(), "Something went wrong on the server.");
    // A server error only shows its message; signing out is reserved for the 401 further down.
    EXPECT_EQ(signOuts, 0);

    // The first transcription brings the usage the load could not.
    answerTranscription(R"({"text":"Hi","word_count":1,"usage":{"words_used":2001,"word_limit":2500}})");
    dictate();
    EXPECT_EQ(screen->meter()->level(), UsageMeter::Level::Warning);
    // Still the single request made on showing: the new numbers came with the transcription, not
    // from a second load.
    EXPECT_EQ(requestsTo("GET /v1/usage").size(), 1);

    answers["GET /v1/languages"] = failure(401, "unauthorized");
    // A new screen, since languages are requested on showing. `show` would not do, because it
    // waits for a catalog that never comes here.
    makeScreen();
    EXPECT_TRUE(waitUntil([&] { return signOuts == 1; }));
}

TEST_F(RecordScreenTest, AShortPressKeepsRecordingUntilTheNextPressAndAHoldEndsOnRelease)
{
    struct Case {
        std::chrono::milliseconds held;
        bool endsOnRelease;
    };
    // The border between a tap and a hold lies above 250 ms and no higher than 300 ms: a press of
    // 250 ms keeps recording after its release, one of 300 ms ends with it.
    for (const auto &c : { Case { 200ms, false }, Case { 250ms, false }, Case { 300ms, true }, Case { 2s, true } }) {
        show();
        pressAndSpeak(c.held);
        EXPECT_EQ(screen->talkState(), RecordScreen::Talk::Recording);
        screen->release();
        if (!c.endsOnRelease) {
            EXPECT_EQ(screen->talkState(), RecordScreen::Talk::Recording) << c.held.count();
            stream.lock()->speak(500ms);
            adapter.time->advance(500ms);
            // The release of the stopping press does nothing more.
            screen->press();
            screen->release();
        }
        EXPECT_TRUE(waitUntil([&] { return screen->talkState() == RecordScreen::Talk::Done; })) << c.held.count();
        // However the recording ended, the microphone must be let go.
        EXPECT_EQ(microphone.liveStreams(), 0);
    }
    // One upload for each of the four cases; the second press after a tap must stop the recording,
    // not start another.
    EXPECT_EQ(requestsTo("POST /v1/transcribe").size(), 4);
}

TEST_F(RecordScreenTest, LabelFollowsTheRecorder)
{
    show();
    // Holding the answer back keeps the screen in Uploading long enough to check it.
    server.hold("/v1/transcribe");
    screen->press();
    ASSERT_TRUE(waitUntil([&] { return screen->talkState() == RecordScreen::Talk::Requesting; }));
    EXPECT_EQ(screen->talkLabel(), "Starting microphone…");
    stream = microphone.grant();
    ASSERT_TRUE(waitUntil([&] { return screen->talkState() == RecordScreen::Talk::Recording; }));
    // 65 steps of one second, which the label shows as 1:05.
    for (int second = 0; second < 65; ++second) {
        stream.lock()->speak(1s);
        adapter.time->advance(1s);
    }
    EXPECT_EQ(screen->talkLabel(), "Recording 1:05 · release or tap to finish");
    screen->release();
    ASSERT_TRUE(waitUntil([&] { return screen->talkState() == RecordScreen::Talk::Uploading; }));
    EXPECT_EQ(screen->talkLabel(), "Transcribing…");
    // Pressed while uploading: nothing happens.
    screen->press();
    screen->release();
    EXPECT_EQ(screen->talkState(), RecordScreen::Talk::Uploading);
    // The press during the upload did not even ask for the microphone.
    EXPECT_EQ(microphone.pendingRequests(), 0);
    // Uploading can be shown before the request has reached the server, and there is nothing to
    // answer until it has.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    server.answerHeld();
    ASSERT_TRUE(waitUntil([&] { return screen->talkState() == RecordScreen::Talk::Done; }));
    EXPECT_EQ(screen->talkLabel(), "Hold to talk");
}

TEST_F(RecordScreenTest, AReleaseAfterAHoldWhileTheMicrophoneStartsDropsTheStart)
{
    show();
    screen->press();
    ASSERT_TRUE(waitUntil([&] { return microphone.pendingRequests() == 1; }));
    // Longer than a tap, so the release counts as the end of a hold although no recording has
    // begun.
    adapter.time->advance(400ms);
    screen->release();
    // The grant still arrives after the release. The stream it brings has to be closed again, not
    // recorded from.
    microphone.grant();
    ASSERT_TRUE(waitUntil([&] { return screen->talkState() == RecordScreen::Talk::Idle; }));
    EXPECT_EQ(microphone.liveStreams(), 0);
}

TEST_F(RecordScreenTest, TheClipGoesWithTheOptionsInForceAtHandOver)
{
    store.set(settings_keys::language, "de");
    show();
    pressAndSpeak(1s);
    // All three options change while the recording runs. The upload must carry the values at
    // release: "fr", not the "de" that was in force at the press.
    screen->controls()->chooseLanguage("fr");
    screen->controls()->chooseTone("casual");
    screen->controls()->setTranslate(true);
    screen->release();
    ASSERT_TRUE(waitUntil([&] { return screen->talkState() == RecordScreen::Talk::Done; }));
    EXPECT_EQ(sentField("language"), "fr");
    EXPECT_EQ(sentField("tone"), "casual");
    EXPECT_EQ(sentField("translate"), "true");
}

TEST_F(RecordScreenTest, UntranslatedForeignTextGetsTheNoticeAndIsStillCopied)
{
    struct Case {
        bool translate;
        QByteArray answer;
        QString message;
        QString details;
    };
    // The notice needs three things: translation was asked for, the answer is not marked as
    // translated, and its language is not English. An answer without a language counts as not
    // English, so "Hm" gets the notice, while "Hello" in English does not.
    const Case cases[] = {
        { true, R"({"text":"Hello","word_count":1,"language":"en","translated":false})", "", "1 words · English" },
        { true, R"({"text":"Bonjour","word_count":1,"language":"fr","translated":false})",
            "Couldn't translate — showing the original.", "1 words · French" },
        { true, R"({"text":"Hello","word_count":12,"language":"fr","translated":true})", "",
            "12 words · translated from French" },
        { false, R"({"text":"Bonjour","word_count":1,"language":"fr"})", "", "1 words · French" },
        { true, R"({"text":"Hm","word_count":1})", "Couldn't translate — showing the original.",
            "1 words · language unknown" },
        { false, R"({"text":"Hm","word_count":1,"translated":true})", "", "1 words · translated" },
    };
    show();
    for (const auto &c : cases) {
        screen->controls()->setTranslate(c.translate);
        answerTranscription(c.answer);
        // Copies pile up in the adapter, so each case starts from an empty list.
        adapter.copied.clear();
        dictate();
        EXPECT_EQ(screen->message(), c.message) << c.answer.toStdString();
        EXPECT_EQ(screen->result()->details(), c.details);
        // The text is copied in every case, with or without the notice.
        EXPECT_EQ(adapter.copied, QStringList({ screen->result()->text() }));
    }
}

TEST_F(RecordScreenTest, AnEmptyTextIsNeverCopied)
{
    answerTranscription(R"({"text":"","word_count":0})");
    show();
    // With auto-copy on, the automatic copy has to skip the empty text; with it off, only the
    // explicit copy below is tested.
    for (const bool autoCopy : { true, false }) {
        screen->controls()->setAutoCopy(autoCopy);
        dictate();
        EXPECT_TRUE(screen->result()->shown());
        EXPECT_EQ(screen->result()->text(), "");
        screen->result()->copy();
    }
    EXPECT_TRUE(adapter.copied.isEmpty());
    EXPECT_FALSE(screen->result()->copied());
}

TEST_F(RecordScreenTest, CopiedShowsFor1500MsAfterEachCopy)
{
    show();
    dictate();
    EXPECT_EQ(adapter.copied, QStringList({ "Hello there" }));
    EXPECT_EQ(screen->result()->copyLabel(), "Copied ✓");
    // The second copy at 1000 ms does not move the end of the label: 1000 + 499 = 1499 ms after
    // the first copy it still shows, and one more millisecond ends it.
    adapter.time->advance(1000ms);
    screen->result()->copy();
    QCoreApplication::processEvents();
    EXPECT_EQ(adapter.copied.size(), 2);
    adapter.time->advance(499ms);
    EXPECT_TRUE(screen->result()->copied());
    adapter.time->advance(1ms);
    EXPECT_EQ(screen->result()->copyLabel(), "Copy");

    screen->controls()->setAutoCopy(false);
    dictate();
    // Still the two copies from above: with auto-copy off a new result adds none, and its label
    // starts as "Copy".
    EXPECT_EQ(adapter.copied.size(), 2);
    EXPECT_EQ(screen->result()->copyLabel(), "Copy");
}

TEST_F(RecordScreenTest, AFailedCopyLeavesTheResultWithAMessage)
{
    adapter.copyFails = true;
    show();
    // The dictation still reaches Done; a failed copy is not a failed transcription.
    dictate();
    EXPECT_EQ(screen->message(), "Couldn't copy automatically. Select the text and copy it manually.");
    EXPECT_EQ(screen->result()->text(), "Hello there");
    EXPECT_FALSE(screen->result()->copied());
    // The next press clears the message.
    screen->press();
    EXPECT_EQ(screen->message(), "");
}

TEST_F(RecordScreenTest, AFailedTranscriptionKeepsThePreviousResult)
{
    show();
    dictate();
    answers["POST /v1/transcribe"]
        = TestResponse::json(429, R"({"error":"quota_exceeded","message":"x","resets_at":"2026-12-21T00:00:00Z"})");
    pressAndSpeak(1s);
    screen->release();
    ASSERT_TRUE(waitUntil([&] { return screen->talkState() == RecordScreen::Talk::Failed; }));
    // Only the start is compared; the rest of the message is left open.
    EXPECT_TRUE(screen->message().startsWith("You've used all your free words for this week."))
        << screen->message().toStdString();
    // The failure replaces the message but not the text of the earlier dictation.
    EXPECT_EQ(screen->result()->text(), "Hello there");

    answers["POST /v1/transcribe"] = failure(401, "unauthorized");
    // A new press works straight from Failed, and a 401 on the upload signs out just as one on
    // loading does.
    pressAndSpeak(1s);
    screen->release();
    EXPECT_TRUE(waitUntil([&] { return signOuts == 1; }));
}

TEST_F(RecordScreenTest, LeavingDuringATranscriptionStillCopiesItsText)
{
    show();
    server.hold("/v1/transcribe");
    pressAndSpeak(1s);
    screen->release();
    // The screen may go only once the request is on the server; otherwise the test would not show
    // that a running transcription survives it.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));

    // From here on the answer has no screen to go to, so the copy must not depend on the screen
    // being alive.
    screen.reset();
    server.answerHeld();

    EXPECT_TRUE(waitUntil([&] { return adapter.copied == QStringList({ "Hello there" }); }));
}

TEST_F(RecordScreenTest, OnlyAPassingFailureKeepsTheClipUnderNotSentYet)
{
    show();
    EXPECT_FALSE(screen->kept()->shown());
    // Both answers refuse the clip itself, so sending the same sound again could not help and
    // nothing is kept.
    for (const auto &refusal : { failure(400, "invalid_audio"), failure(415, "unsupported_media") }) {
        answers["POST /v1/transcribe"] = refusal;
        pressAndSpeak(1s);
        screen->release();
        ASSERT_TRUE(waitUntil([&] { return screen->talkState() == RecordScreen::Talk::Failed; }));
    }
    EXPECT_FALSE(screen->kept()->shown());
    EXPECT_TRUE(adapter.kept.list(parts.account).isEmpty());

    // Here the service failed rather than the clip, which makes it worth keeping for another try.
    answers["POST /v1/transcribe"] = failure(503, "stt_failed");
    pressAndSpeak(1600ms);
    screen->release();
    ASSERT_TRUE(waitUntil([&] { return screen->talkState() == RecordScreen::Talk::Failed; }));
    EXPECT_TRUE(screen->message().startsWith("Speech recognition failed."));
    ASSERT_TRUE(screen->kept()->shown());
    const QList<KeptClipRow> clips = screen->kept()->clips();
    ASSERT_EQ(clips.size(), 1);
    // 1600 ms shows as two seconds; the part of a second is not simply cut off.
    EXPECT_EQ(clips[0].length, "0:02");
    EXPECT_FALSE(clips[0].busy);
    const QList<KeptClip> stored = adapter.kept.list(parts.account);
    ASSERT_EQ(stored.size(), 1);
    // The sound is the first part of the upload, and the stored bytes are compared with it.
    EXPECT_EQ(adapter.kept.sound(stored[0].id, parts.account)->bytes,
        parseMultipart(requestsTo("POST /v1/transcribe").last()).value(0).data)
        << "the clip kept is the one that was sent";
}

TEST_F(RecordScreenTest, SendAgainShowsTheTextCopiesItAndRemovesTheClip)
{
    show();
    screen->controls()->setAutoCopy(true);
    answers["POST /v1/transcribe"] = failure(502, "unknown_error");
    pressAndSpeak(1s);
    screen->release();
    ASSERT_TRUE(waitUntil([&] { return screen->kept()->shown(); }));
    // Copied out, because the list is read anew on every call and loses the clip once it has been
    // sent.
    const QString id = screen->kept()->clips()[0].id;

    answerTranscription(R"({"text":"Sent again","word_count":2,"language":"en"})");
    // Held only from now on, after the first upload has failed, so the one held request is the
    // second sending.
    server.hold("/v1/transcribe");
    screen->kept()->sendAgain(id);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_TRUE(screen->kept()->clips()[0].busy);
    // The clip is already on its way, so this call must do nothing; the count of two requests
    // below checks that.
    screen->kept()->sendAgain(id);
    QCoreApplication::processEvents();
    server.answerHeld();

    ASSERT_TRUE(waitUntil([&] { return screen->result()->text() == "Sent again"; }));
    // The only clip is gone, and the card hides with an empty list.
    EXPECT_FALSE(screen->kept()->shown());
    EXPECT_TRUE(adapter.kept.list(parts.account).isEmpty());
    EXPECT_EQ(adapter.copied, QStringList { "Sent again" });
    EXPECT_EQ(requestsTo("POST /v1/transcribe").size(), 2) << "a busy clip is not sent twice";
    EXPECT_EQ(server.heldCount(), 0);
}

TEST_F(RecordScreenTest, AFailedSendAgainKeepsTheClipOnceAndShowsTheError)
{
    show();
    answers["POST /v1/transcribe"] = failure(500, "internal_error");
    pressAndSpeak(1s);
    screen->release();
    ASSERT_TRUE(waitUntil([&] { return screen->kept()->shown(); }));
    const QString id = screen->kept()->clips()[0].id;

    // A different error from the first, so the message waited for below can come only from the
    // second sending.
    answers["POST /v1/transcribe"]
        = TestResponse::json(429, R"({"error":"quota_exceeded","message":"x","resets_at":"2026-12-21T00:00:00Z"})");
    screen->kept()->sendAgain(id);
    ASSERT_TRUE(waitUntil([&] { return screen->message().startsWith("You've used all your free words"); }));
    ASSERT_EQ(screen->kept()->clips().size(), 1) << "the same clip, not a second copy";
    EXPECT_EQ(screen->kept()->clips()[0].id, id);
    // No longer busy, so the clip can be sent once more.
    EXPECT_FALSE(screen->kept()->clips()[0].busy);
}

TEST_F(RecordScreenTest, TheListFollowsClipsKeptByThePillAndShowsOnlyThisAccount)
{
    show();
    // Both clips go straight into the shared store, past the screen, as the pill would do it. The
    // first belongs to another account and must never be listed.
    adapter.kept.keep(accountKey(QStringLiteral("another token")), { "other", "audio/webm" }, 1s);
    adapter.kept.keep(parts.account, { "mine", "audio/webm" }, 61s);
    EXPECT_FALSE(screen->kept()->shown()) << "read again only when told";
    emit adapter.keptClipsChanged();
    ASSERT_TRUE(waitUntil([&] { return screen->kept()->shown(); }));
    ASSERT_EQ(screen->kept()->clips().size(), 1);
    // 61 seconds as minutes and seconds, which also shows that the listed clip is this account's
    // and not the one of 1 s.
    EXPECT_EQ(screen->kept()->clips()[0].length, "1:01");

    screen.reset();
    emit adapter.keptClipsChanged(); // reaches no card that is gone
    QCoreApplication::processEvents();
}

} // namespace
