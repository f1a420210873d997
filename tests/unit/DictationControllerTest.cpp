/*
 * Drives a real DictationController through whole dictations, from the key press to the paste,
 * with fakes for the window, microphone and clock and a test HTTP server for the service. A test
 * presses a key or emits an action on the fake host, grants the microphone, waits for the upload
 * and then finishes the paste by hand, checking the pill's text and the controller's phase on the
 * way. Host answers are queued on the Qt event loop, so that loop must run, through settle() or
 * waitUntil(), before a result can be checked. Tests steer an outcome by changing the stored token
 * or the server's answers, even in the middle of a dictation. One separate test checks the
 * arithmetic that places the pill on a screen.
 */
#include "ui/pill/DictationController.h"

#include "tests/support/Await.h"
#include "tests/support/CountingTransport.h"
#include "tests/support/FakeMicrophone.h"
#include "tests/support/FakeTimekeeper.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/keptclips/AccountKey.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/pill/PillPlacement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <map>

using namespace parlora;
using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

// The pill window as the controller sees it. Host answers arrive later, as they would.
class FakePillHost final : public PillHost
{
public:
    bool mac() const override { return false; }

    // The attempt is recorded before it is decided, so calls lists refused accelerators too. The
    // handler is stored at once while the answer is queued, so holds() can be true before the
    // controller has heard of the success.
    void registerShortcut(
        ShortcutRole, const QString &accelerator, ShortcutHandler handler, Callback<Done, HostError> done) override
    {
        calls.append("register " + accelerator);
        if (taken.contains(accelerator))
            return answer(done, err(HostError::failure(QStringLiteral("taken"))));
        shortcuts[accelerator] = std::move(handler);
        answer(done, Done {});
    }
    // Succeeds even for an accelerator that is not held, since erasing a missing key does nothing.
    void unregisterShortcut(const QString &accelerator, Callback<Done, HostError> done) override
    {
        calls.append("unregister " + accelerator);
        shortcuts.erase(accelerator);
        answer(done, Done {});
    }
    void show(Callback<Done, HostError> done) override
    {
        visible = true;
        answer(done, Done {});
    }
    void hide() override { visible = false; }
    // The callback is kept instead of answered, so a test decides when and how a paste ends, and
    // can press Escape or check the phase in between.
    void paste(const QString &dictated, Callback<Done, PasteFailure> done) override
    {
        pasted.append(dictated);
        pendingPastes.push_back(std::move(done));
    }
    // The text is recorded even when copyFailure makes the call fail, so copied lists attempts and
    // not successes.
    void copy(const QString &dictated, Callback<Done, HostError> done) override
    {
        copied.append(dictated);
        if (copyFailure)
            answer(done, Result<Done, HostError>(err(*copyFailure)));
        else
            answer(done, Done {});
    }
    void openMain() override { ++mainOpened; }
    void rememberFocus(Callback<Done, HostError> done) override { answer(done, Done {}); }
    void render(const QString &line) override
    {
        text = line;
        rendered.append(line);
    }
    void announceShortcut(const QString &accelerator, bool ok) override
    {
        told.append(QStringLiteral("shortcut %1 %2").arg(accelerator, ok ? "ok" : "taken"));
    }
    void announceSessionExpired(const QString &account) override { told.append("session expired " + account); }
    void announceKeptClipsChanged() override { told.append("kept clips changed"); }

    // Runs the handler directly, without the event loop. at() throws when the accelerator is not
    // registered, so pressing a shortcut the controller has let go fails the test instead of
    // passing silently.
    void press(const QString &accelerator, KeyEvent event) { shortcuts.at(accelerator)(event); }
    bool holds(const QString &accelerator) const { return shortcuts.contains(accelerator); }
    // Needs a pending paste, as front() on an empty deque is undefined; tests wait for
    // pendingPastes to fill first. The callback is taken off the queue before it runs, so a paste
    // started from inside it would find the queue in order.
    void finishPaste(Result<Done, PasteFailure> result)
    {
        auto done = std::move(pendingPastes.front());
        pendingPastes.pop_front();
        done(std::move(result));
    }

    QString text;
    QStringList rendered;
    bool visible = false;
    QStringList calls;
    QStringList pasted;
    QStringList copied;
    std::optional<HostError> copyFailure;
    // Accelerators that registerShortcut() refuses, as if another program held them.
    QSet<QString> taken;
    int mainOpened = 0;
    std::deque<Callback<Done, PasteFailure>> pendingPastes;
    // What the main window was told, in order.
    QStringList told;

private:
    // Answers through the event loop, so the caller's code has returned before its callback runs.
    // The lambda owns copies of the callback and the result, and having the host as context object
    // drops answers still queued when the host is destroyed.
    void answer(const Callback<Done, HostError> &done, Result<Done, HostError> result)
    {
        QMetaObject::invokeMethod(
            this, [done, result] { done(result); }, Qt::QueuedConnection);
    }

    std::map<QString, ShortcutHandler> shortcuts;
};

// The chord is the one the pill names when the text could only be copied: CtrlShiftV leads to
// "Copied — press Ctrl+Shift+V".
Result<Done, PasteFailure> pasteFailed(HostError error, PasteChord chord)
{
    return err(PasteFailure { std::move(error), chord });
}

// The shortcut the controller takes up when the settings hold none, which SetUp() checks.
const QString dictate = QStringLiteral("CommandOrControl+Shift+Space");
const QString escape = QStringLiteral("Escape");

class DictationControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.set("parlora.token", "tok");
        // Both answers are read when a request arrives, so a test can still replace them after
        // SetUp(). Every target except the catalog gets the transcript answer.
        server.setHandler([this](const RecordedRequest &request) {
            if (request.target == "/v1/languages")
                return catalogAnswer;
            return transcriptAnswer;
        });
        controller.start();
        settle();
        // Without the registered shortcut, press() would throw in every test.
        ASSERT_TRUE(host.holds(dictate));
    }

    // One queued answer can cause a call whose own answer is queued in turn, so a single pass may
    // not be enough. This does not wait for the network; tests use waitUntil() for that.
    void settle()
    {
        for (int round = 0; round < 10; ++round)
            QCoreApplication::processEvents();
    }

    // The time is a plain number carried in the event and has no link to the fake clock. Press and
    // release times decide between tap and hold: from 0 to 100 is a tap and recording goes on,
    // from 0 to 400 is a hold and the release stops it.
    void press(qint64 at)
    {
        host.press(dictate, { KeyState::Pressed, at });
        settle();
    }
    void release(qint64 at)
    {
        host.press(dictate, { KeyState::Released, at });
        settle();
    }

    // Grants the microphone and speaks for a while.
    void speak(std::chrono::milliseconds duration = 1000ms)
    {
        // The microphone must already have been requested, so a press or a start action comes
        // first. The stream is only borrowed: lock() is used unchecked because the recording is
        // expected to run for the whole loop.
        auto stream = microphone.grant();
        settle();
        // Sound and clock move together in steps of 250 ms, so the clip's length and the time
        // shown agree. 1000 ms takes four steps; a duration between steps is rounded up, so 300 ms
        // would give 500 ms.
        for (auto spoken = 0ms; spoken < duration; spoken += 250ms) {
            stream.lock()->speak(250ms);
            time->advance(250ms);
        }
        settle();
    }

    // Counts what reached the server whatever the answer was, so a failed upload counts as well.
    int transcriptions() const
    {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
            [](const RecordedRequest &r) { return r.target == "/v1/transcribe"; }));
    }
    int catalogRequests() const
    {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
            [](const RecordedRequest &r) { return r.target == "/v1/languages"; }));
    }

    // What `parlora --dictation <action>` asks of the pill.
    void act(DictationAction action)
    {
        // Goes past the shortcut handler, so no tap or hold timing is involved.
        emit host.dictationRequested(action);
        settle();
    }

    // Hold to talk through to the paste keys.
    void dictateUntilPaste()
    {
        press(0);
        speak();
        release(1200);
        // On return one paste is pending and the caller has to finish it. A failed ASSERT here
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return !host.pendingPastes.empty(); }));
    }

    // Order matters in these members. The directory comes before the two stores that take their
    // paths from it, and the controller comes last, so it is built after everything it refers to
    // and destroyed before it.
    QTemporaryDir dir;
    SettingsStore store { dir.path() + "/settings.json" };
    TestHttpServer server;
    TestResponse catalogAnswer = TestResponse::json(
        200, R"({"languages":[{"code":"en","name":"English"}],"auto_detect":true,"translation":true})");
    TestResponse transcriptAnswer = TestResponse::json(200, R"({"text":"Hello world.","word_count":2})");
    KeptClipStore kept { dir.path() + "/kept-clips" };
    FakePillHost host;
    FakeMicrophone microphone;
    std::shared_ptr<FakeTimekeeper> time = std::make_shared<FakeTimekeeper>();
    // Counts answers on the client's side, which lets a test wait until a late answer has really
    // arrived before it checks that nothing came of it.
    std::shared_ptr<CountingTransport> transport = std::make_shared<CountingTransport>();
    DictationController controller { {
        host,
        store,
        [this]() -> std::optional<DictationController::SignedIn> {
            // The token is looked up on each call, so changing the store changes who is signed in
            // for the controller's next question.
            std::optional<QString> token = store.get("parlora.token");
            if (!token)
                return std::nullopt;
            // The client captures its own copy of the token, so a client made before a change of
            // account goes on using the token it was made with.
            return DictationController::SignedIn {
                createServiceClient({ QString::fromUtf8(server.baseUrl()), [token] { return token; }, transport }),
                accountKey(*token),
            };
        },
        [this](SessionOptions options) {
            // Only the microphone and the clock are replaced; the other options stay as the
            // controller set them, and the session created is the real one.
            options.getStream = microphone.getStream();
            options.timekeeper = time;
            return createSession(std::move(options));
        },
        &kept,
    } };
};

TEST_F(DictationControllerTest, HoldToTalkInsertsTheTextAndHides)
{
    press(0);
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(host.text, QString::fromUtf8("Listening 0:00 · release or tap to finish"));
    EXPECT_TRUE(host.holds(escape));
    speak(1000ms);
    EXPECT_EQ(host.text, QString::fromUtf8("Listening 0:01 · release or tap to finish"));

    release(1200);
    EXPECT_EQ(host.text, QString::fromUtf8("Working…"));
    ASSERT_TRUE(waitUntil([&] { return !host.pendingPastes.empty(); }));
    EXPECT_EQ(host.pasted, QStringList { "Hello world." });
    EXPECT_EQ(microphone.liveStreams(), 0);
    // Form parts are read by position: in these tests 0 is the sound, 2 the language and 3 the
    // translate flag.
    const QList<ParsedPart> form = parseMultipart(server.requests().last());
    EXPECT_EQ(form.value(2).data, "auto") << "nothing stored, and the catalog detects languages";

    host.finishPaste(Done {});
    settle();
    EXPECT_EQ(host.text, QString::fromUtf8("Inserted ✓"));
    // Escape is given up as soon as the dictation ends, while the pill still shows its status, so
    // other programs get the key back without waiting for the pill to hide.
    EXPECT_FALSE(host.holds(escape));
    EXPECT_EQ(controller.phase(), DictationPhase::Idle);
    // The hide runs on real time, not on the fake clock, so the test waits for it and does not
    // advance time.
    EXPECT_TRUE(waitUntil([&] { return !host.visible; }));
}

TEST_F(DictationControllerTest, TapStartsAndTheNextPressStops)
{
    press(0);
    speak(500ms);
    // Released 100 after the press, this is a tap, although 500 ms of sound were spoken before it.
    // Only the times in the events count.
    release(100);
    EXPECT_EQ(controller.phase(), DictationPhase::Recording);
    press(2000);
    EXPECT_EQ(controller.phase(), DictationPhase::Transcribing);
    ASSERT_TRUE(waitUntil([&] { return !host.pendingPastes.empty(); }));
    release(2100);
    press(2200); // while working: nothing
    EXPECT_EQ(controller.phase(), DictationPhase::Transcribing);
    EXPECT_EQ(microphone.pendingRequests(), 0);
    EXPECT_EQ(host.text, QString::fromUtf8("Working…"));
    release(2250);
    host.finishPaste(Done {});
    settle();
    EXPECT_EQ(transcriptions(), 1);
    EXPECT_EQ(host.pasted.size(), 1);
}

TEST_F(DictationControllerTest, StopWhileTheMicrophoneIsRequestedStillSendsTheShortClip)
{
    press(0);
    release(400); // a hold, released before access was granted
    // The stop cannot take effect before there is a stream, so the pill still shows the listening
    // line until access is granted.
    EXPECT_EQ(host.text, QString::fromUtf8("Listening 0:00 · release or tap to finish"));
    const auto stream = microphone.grant();
    // Its first samples come right after access is granted, before the recording is stopped.
    QMetaObject::invokeMethod(
        &host, [stream] { stream.lock()->speak(100ms); }, Qt::QueuedConnection);
    settle();
    EXPECT_TRUE(waitUntil([&] { return transcriptions() == 1; }));
    EXPECT_EQ(microphone.liveStreams(), 0);
}

TEST_F(DictationControllerTest, EscapeWhileListeningHidesAndSendsNothing)
{
    press(0);
    speak(500ms);
    // Escape acts on the press alone, so the event needs no time.
    host.press(escape, { KeyState::Pressed });
    settle();
    EXPECT_FALSE(host.visible);
    EXPECT_EQ(microphone.liveStreams(), 0);
    EXPECT_FALSE(host.holds(escape));
    EXPECT_EQ(controller.phase(), DictationPhase::Idle);
    // The user still lets go of the dictation key after cancelling; this release must neither
    // start nor send anything.
    release(900);
    // The next dictation's clip is sent after anything the cancelled one could have sent.
    press(5000);
    speak();
    release(6200);
    ASSERT_TRUE(waitUntil([&] { return !host.pendingPastes.empty(); }));
    EXPECT_EQ(transcriptions(), 1);
}

TEST_F(DictationControllerTest, EscapeWhileWorkingDropsTheAnswer)
{
    // Holding the request keeps it unanswered until answerHeld(), so Escape is sure to fall
    // between the upload and its answer.
    server.hold("/v1/transcribe");
    press(0);
    speak();
    release(1200);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    host.press(escape, { KeyState::Pressed });
    settle();
    EXPECT_FALSE(host.visible);
    // The count is taken before the answer is let go. Without waiting for it to rise, an empty
    // paste list could just mean that the answer was still on its way.
    const int answeredBefore = transport->answered;
    server.answerHeld();
    ASSERT_TRUE(waitUntil([&] { return transport->answered > answeredBefore; })) << "the answer reached the client";
    settle();
    EXPECT_TRUE(host.pasted.isEmpty());
    EXPECT_FALSE(host.visible);
}

TEST_F(DictationControllerTest, EscapeDuringThePasteLetsItFinishOnTheHiddenPill)
{
    dictateUntilPaste();
    // Escape cannot take back paste keys that are already under way. It only hides the pill, and
    // the result is then rendered without showing the window again.
    host.press(escape, { KeyState::Pressed });
    settle();
    EXPECT_FALSE(host.visible);
    host.finishPaste(Done {});
    settle();
    EXPECT_EQ(host.text, QString::fromUtf8("Inserted ✓"));
    EXPECT_FALSE(host.visible);
}

TEST_F(DictationControllerTest, APressWhileAStatusShowsCancelsItsPendingHide)
{
    dictateUntilPaste();
    host.finishPaste(Done {}); // "Inserted ✓", hidden after 1000 ms
    settle();
    press(5000);
    // Waits in real time past the 1000 ms after which the earlier status would have hidden the
    // pill. The microphone is never granted, so the text stays at 0:00.
    runFor(1300ms);
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(host.text, QString::fromUtf8("Listening 0:00 · release or tap to finish"));
}

TEST_F(DictationControllerTest, StartAndStopActionsDictateOnceWhateverTheirRepeats)
{
    // Each action is also sent in a phase where it has nothing to do: Stop when idle, Start when
    // recording, Stop and Start when transcribing. A script can therefore repeat an action without
    // checking the state first.
    act(DictationAction::Stop);
    EXPECT_FALSE(host.visible) << "nothing to stop";
    EXPECT_EQ(microphone.pendingRequests(), 0);

    act(DictationAction::Start);
    EXPECT_EQ(host.text, QString::fromUtf8("Listening 0:00 · release or tap to finish"));
    speak(500ms);
    act(DictationAction::Start);
    EXPECT_EQ(microphone.liveStreams(), 1) << "a second start opens no second recording";
    EXPECT_EQ(microphone.pendingRequests(), 0);
    act(DictationAction::Stop);
    act(DictationAction::Stop);
    act(DictationAction::Start);
    EXPECT_EQ(controller.phase(), DictationPhase::Transcribing) << "a start while working waits for its end";
    ASSERT_TRUE(waitUntil([&] { return !host.pendingPastes.empty(); }));
    host.finishPaste(Done {});
    settle();
    EXPECT_EQ(host.text, QString::fromUtf8("Inserted ✓"));
    EXPECT_EQ(transcriptions(), 1);
    EXPECT_EQ(host.pasted, QStringList { "Hello world." });
}

TEST_F(DictationControllerTest, ToggleStartsAndStopsAndCancelSendsNothing)
{
    // What Toggle does depends on the phase: it starts when idle, stops when recording and is
    // ignored while transcribing.
    act(DictationAction::Toggle);
    speak(500ms);
    EXPECT_EQ(controller.phase(), DictationPhase::Recording);
    act(DictationAction::Cancel);
    EXPECT_FALSE(host.visible);
    EXPECT_EQ(microphone.liveStreams(), 0);
    EXPECT_EQ(controller.phase(), DictationPhase::Idle);

    act(DictationAction::Toggle);
    speak(500ms);
    act(DictationAction::Toggle);
    EXPECT_EQ(controller.phase(), DictationPhase::Transcribing);
    act(DictationAction::Toggle);
    EXPECT_EQ(controller.phase(), DictationPhase::Transcribing) << "a toggle while working does nothing";
    ASSERT_TRUE(waitUntil([&] { return !host.pendingPastes.empty(); }));
    EXPECT_EQ(transcriptions(), 1) << "the cancelled recording was never sent";
}

TEST_F(DictationControllerTest, OutcomesShownOnThePill)
{
    struct Case {
        const char *name;
        TestResponse answer;
        // Empty when the dictation ends before any paste is tried; the loop then goes straight to
        // waiting for the idle phase.
        std::optional<Result<Done, PasteFailure>> paste;
        QString text;
        bool opensMain;
    };
    const QString allow = QString::fromUtf8("Allow Parlora to type into other apps: it needs X11.");
    // The table copies transcriptAnswer while it is built, before the loop overwrites that member,
    // so the paste cases keep the "Hello world." answer. Whether the pill shows the error's own
    // message or the copy hint depends on the error's kind: the last case starts with "Allow" as
    // well, yet gets the hint.
    const std::vector<Case> cases {
        { "empty text", TestResponse::json(200, R"({"text":""})"), {}, "No speech detected", false },
        { "unauthorized", TestResponse::json(401, R"({"error":"unauthorized","message":"x"})"), {},
            "Sign in to Parlora first", true },
        { "quota", TestResponse::json(429, R"({"error":"quota_exceeded","message":"x"})"), {},
            "You've used all your free words for this week.", false },
        { "paste refused", transcriptAnswer,
            pasteFailed(HostError { HostError::Kind::PermissionNeeded, allow }, PasteChord::CtrlShiftV), allow, false },
        { "paste failed", transcriptAnswer, pasteFailed(HostError::failure("keys lost"), PasteChord::CtrlV),
            QString::fromUtf8("Copied — press Ctrl+V"), false },
        { "paste failed in a terminal", transcriptAnswer,
            pasteFailed(HostError::failure("keys lost"), PasteChord::CtrlShiftV),
            QString::fromUtf8("Copied — press Ctrl+Shift+V"), false },
        { "paste failed with a text that merely starts alike", transcriptAnswer,
            pasteFailed(HostError::failure("Allowed keys were lost"), PasteChord::CtrlV),
            QString::fromUtf8("Copied — press Ctrl+V"), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        transcriptAnswer = c.answer;
        host.copied.clear();
        host.mainOpened = 0;
        host.told.clear();
        press(0);
        speak();
        release(1200);
        if (c.paste) {
            ASSERT_TRUE(waitUntil([&] { return !host.pendingPastes.empty(); }));
            host.finishPaste(*c.paste);
            settle();
            // The text is put on the clipboard after every kind of failed paste, also when the
            // pill shows the permission message instead of the copy hint.
            EXPECT_EQ(host.copied, QStringList { "Hello world." });
        }
        ASSERT_TRUE(waitUntil([&] { return controller.phase() == DictationPhase::Idle; }));
        EXPECT_EQ(host.text, c.text);
        // The token is still stored after the unauthorized case, so the cases after it record as
        // usual.
        EXPECT_EQ(host.mainOpened > 0, c.opensMain);
        // Only the main window removes the token; it is told to sign out.
        EXPECT_EQ(host.told.contains("session expired " + accountKey("tok")), c.opensMain);
        EXPECT_FALSE(host.holds(escape));
    }
}

TEST_F(DictationControllerTest, PassingFailuresKeepTheClipAndTheSentenceStaysTheSame)
{
    const auto failure = [](int status, const char *code) {
        return TestResponse::json(status, QByteArray(R"({"error":")") + code + R"(","message":"x"})");
    };
    // The clip is kept where the same sound may succeed later, as with 503 or a used-up quota. It
    // is dropped where the sound itself was refused (400, 413), where the session was refused
    // (401) and where the answer was a success without text.
    const struct {
        TestResponse answer;
        QString text;
        bool kept;
    } cases[] = {
        { failure(503, "stt_failed"), "Speech recognition failed. Please try again.", true },
        { failure(429, "quota_exceeded"), "You've used all your free words for this week.", true },
        { failure(400, "invalid_audio"), "The recording couldn't be read. Try again, or record for a little longer.",
            false },
        { failure(413, "audio_too_large"), "That recording is too large.", false },
        { failure(401, "unauthorized"), "Sign in to Parlora first", false },
        { TestResponse::json(200, R"({"text":""})"), "No speech detected", false },
    };
    const QString account = accountKey("tok");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        kept.clear();
        host.told.clear();
        transcriptAnswer = c.answer;
        press(0);
        speak(2000ms);
        release(2200);
        ASSERT_TRUE(waitUntil([&] { return controller.phase() == DictationPhase::Idle; }));
        EXPECT_EQ(host.text, c.text);
        const QList<KeptClip> clips = kept.list(account);
        // Stops the test on a wrong count, because clips[0] is read below.
        ASSERT_EQ(clips.size(), c.kept ? 1 : 0);
        EXPECT_EQ(host.told.contains("kept clips changed"), c.kept) << "the main window reads the list again";
        if (!c.kept)
            continue;
        // speak(2000ms) gives eight steps of 250 ms, and the kept length must match them exactly.
        EXPECT_EQ(clips[0].length, 2000ms);
        // The kept sound must be byte for byte what was uploaded, so sending it again repeats the
        // same request.
        EXPECT_EQ(kept.sound(clips[0].id, account)->bytes, parseMultipart(server.requests().last()).value(0).data);
    }
}

TEST_F(DictationControllerTest, TheClipIsKeptOnlyWhileItsSessionIsSignedInAndNeverWhenCancelled)
{
    transcriptAnswer = TestResponse::json(500, R"({"error":"internal_error","message":"x"})");
    // Held requests let the test change the account between upload and answer. One call covers all
    // three dictations, since requests arriving after answerHeld() are held again.
    server.hold("/v1/transcribe");
    // The failure comes while the session that recorded it is signed in, then after it signed out
    // (the sign-out emptied the folder already) and someone else signed in.
    for (const char *signedInAtTheAnswer : { "tok", "someone else" }) {
        SCOPED_TRACE(signedInAtTheAnswer);
        kept.clear();
        // Each round records as "tok", whoever the previous round left signed in.
        store.set("parlora.token", "tok");
        press(0);
        speak();
        release(1200);
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
        store.set("parlora.token", signedInAtTheAnswer);
        server.answerHeld();
        ASSERT_TRUE(waitUntil([&] { return controller.phase() == DictationPhase::Idle; }));
        // Expects 1 in the first round and 0 in the second: when the account has changed, the clip
        // is dropped, and the next check shows it is not filed under the new account either.
        EXPECT_EQ(kept.list(accountKey("tok")).size(), QString(signedInAtTheAnswer) == "tok" ? 1 : 0);
        EXPECT_TRUE(kept.list(accountKey("someone else")).isEmpty());
    }

    // The loop leaves "someone else" signed in, so this dictation belongs to that account and its
    // list is the one checked at the end.
    kept.clear();
    press(5000);
    speak();
    release(6200);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    host.press(escape, { KeyState::Pressed });
    settle();
    const int answeredBefore = transport->answered;
    server.answerHeld();
    ASSERT_TRUE(waitUntil([&] { return transport->answered > answeredBefore; })) << "the failure reached the client";
    settle();
    EXPECT_TRUE(kept.list(accountKey("someone else")).isEmpty());
}

TEST_F(DictationControllerTest, AFailedCopyAfterAFailedPasteIsNotReportedAsCopied)
{
    // With this set, the copy that follows the failed paste fails too, and the pill must show the
    // copy's message and not claim that the text can be pasted.
    host.copyFailure = HostError::failure("The clipboard is not available.");
    press(0);
    speak();
    release(1200);
    ASSERT_TRUE(waitUntil([&] { return !host.pendingPastes.empty(); }));
    host.finishPaste(pasteFailed(HostError::failure("keys lost"), PasteChord::CtrlShiftV));
    ASSERT_TRUE(waitUntil([&] { return controller.phase() == DictationPhase::Idle; }));
    EXPECT_EQ(host.text, "The clipboard is not available.");
}

TEST_F(DictationControllerTest, WithoutATokenNoMicrophoneIsAsked)
{
    store.remove("parlora.token");
    press(0);
    EXPECT_EQ(host.text, "Sign in to Parlora first");
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(host.mainOpened, 1);
    // The token is checked before the microphone is asked for, so a signed-out user sees no
    // permission prompt.
    EXPECT_EQ(microphone.pendingRequests(), 0);
    EXPECT_EQ(controller.phase(), DictationPhase::Idle);
}

TEST_F(DictationControllerTest, TheLimitStopsTheRecordingAsIfReleased)
{
    press(0);
    release(100); // tap: recording goes on
    speak(1000ms);
    // 1 s spoken plus 294 s makes 295 s, shown as 4:55, and by then the recording has stopped
    // without another key press.
    time->advance(294s);
    settle();
    // The last line rendered is "Working…", so the final listening line is the one before it.
    EXPECT_EQ(
        host.rendered.value(host.rendered.size() - 2), QString::fromUtf8("Listening 4:55 · release or tap to finish"));
    EXPECT_EQ(host.text, QString::fromUtf8("Working…"));
    EXPECT_EQ(controller.phase(), DictationPhase::Transcribing);
    ASSERT_TRUE(waitUntil([&] { return transcriptions() == 1; }));
}

TEST_F(DictationControllerTest, AFailedCatalogRequestIsNotRepeated)
{
    catalogAnswer = TestResponse::json(500, R"({"error":"internal_error"})");
    // The fixture's usual catalog would turn "xx" into "auto" and allow translation. Seeing "xx"
    // and "false" in the form shows that no catalog was used.
    store.set("parlora.language", "xx");
    store.set("parlora.translate", "true");
    for (int i = 0; i < 2; ++i) {
        dictateUntilPaste();
        host.finishPaste(Done {});
        settle();
        const QList<ParsedPart> form = parseMultipart(server.requests().last());
        EXPECT_EQ(form.value(2).data, "xx") << "the stored language goes as stored";
        EXPECT_EQ(form.value(3).data, "false") << "no translation without a catalog";
    }
    // Two dictations, one catalog request: the failure is remembered and does not delay the second
    // dictation with another try.
    EXPECT_EQ(catalogRequests(), 1);
}

TEST_F(DictationControllerTest, ShortcutChanges)
{
    const auto change = [&](const QString &accelerator) {
        std::optional<bool> ok;
        controller.setShortcut(accelerator, [&](bool result) { ok = result; });
        EXPECT_TRUE(waitUntil([&] { return ok.has_value(); }));
        return ok.value_or(false);
    };
    host.taken.insert("F8");
    EXPECT_FALSE(change("F8"));
    EXPECT_TRUE(host.holds(dictate)) << "the old shortcut keeps working";

    // Cleared so that the list shows only what this change asks of the host. Setting the shortcut
    // already held succeeds without any call.
    host.calls.clear();
    EXPECT_TRUE(change(dictate));
    EXPECT_TRUE(host.calls.isEmpty()) << "the same shortcut is not taken up again";

    // Two changes before either is answered: each answer is its own, one shortcut is held.
    std::optional<bool> first, second;
    // Neither call waits for the host, so the second change starts while the first is unanswered.
    // Both report success, but the first accelerator must be let go again.
    controller.setShortcut("Alt+Shift+D", [&](bool ok) { first = ok; });
    controller.setShortcut("CommandOrControl+Shift+D", [&](bool ok) { second = ok; });
    ASSERT_TRUE(waitUntil([&] { return first && second; }));
    EXPECT_TRUE(*first && *second);
    EXPECT_FALSE(host.holds("Alt+Shift+D"));
    EXPECT_FALSE(host.holds(dictate));
    EXPECT_TRUE(host.holds("CommandOrControl+Shift+D"));

    // Two refused changes before either is answered: the last working one is held again.
    host.taken.insert("Alt+Shift+D");
    host.taken.insert("F9");
    // Without the resets the wait below would end at once on the answers from the previous pair.
    first.reset();
    second.reset();
    controller.setShortcut("Alt+Shift+D", [&](bool ok) { first = ok; });
    controller.setShortcut("F9", [&](bool ok) { second = ok; });
    ASSERT_TRUE(waitUntil([&] { return first && second; }));
    EXPECT_FALSE(*first || *second);
    // The fallback to the earlier shortcut may be registered after both refusals were reported, so
    // it is waited for.
    ASSERT_TRUE(waitUntil([&] { return host.holds("CommandOrControl+Shift+D"); }));
}

TEST_F(DictationControllerTest, SettingsChangedTakesUpTheStoredShortcutAndAnswers)
{
    store.set("parlora.shortcut", "F8");
    emit host.shortcutChanged();
    // The first announcement comes from the start in SetUp(), the second from this change. The
    // signal carries no accelerator, so F8 can only have come from the store.
    ASSERT_TRUE(waitUntil([&] { return host.told.size() == 2; }));
    EXPECT_EQ(host.told, (QStringList { "shortcut " + dictate + " ok", "shortcut F8 ok" }));
    EXPECT_TRUE(host.holds("F8"));
}

TEST(PillPlacement, CentresThePillAboveTheBottomEdge)
{
    // Across: (2880 - 480) / 2 = 1200. Down: 1800 - 112 - 160 = 1528, where the gap of 160 is 80
    // times the scale of 2.
    EXPECT_EQ(pillPosition({ QRect(0, 0, 2880, 1800), 2.0 }, QSize(480, 112)), QPoint(1200, 1528));
    // The screen's own offset is added: 1920 + (1920 - 240) / 2 = 2760. At scale 1 the gap is 80,
    // so 1080 - 56 - 80 = 944.
    EXPECT_EQ(pillPosition({ QRect(1920, 0, 1920, 1080), 1.0 }, QSize(240, 56)), QPoint(2760, 944));
}

} // namespace
