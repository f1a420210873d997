/*
 * Drives a recording session through start, stop, cancel and destruction with a fake microphone,
 * transcription service and clock. Audio and time move only when a test moves them, and the
 * service answers only when told to, so each test can place an event exactly between two steps.
 * Continuations are queued, so a test settles the event loop before it checks a result. Many tests
 * end by checking the phase and that no microphone stream is left live.
 */
#include "ui/core/recording/RecordingSession.h"

#include "tests/support/Await.h"
#include "tests/unit/RecordingFixture.h"
#include "ui/core/errors/UserMessage.h"
#include "ui/core/keptclips/KeptClipStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace parlora;
using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

class RecordingSessionTest : public ::testing::Test
{
protected:
    // Also called by hand in a test that destroys the session and needs a second one on the same
    // fakes.
    void SetUp() override
    {
        session = createSession({ .transcribe = service.operation(),
            .getStream = microphone.getStream(),
            .onTick = [this](int seconds) { ticks.push_back(seconds); },
            .onLimit = [this] { ++limits; },
            .timekeeper = time });
    }

    // Starts and grants the microphone; the stream that the session records.
    std::weak_ptr<FakeAudioStream> record()
    {
        Outcome<Done> started;
        session->start(started.callback());
        // The phase is Recording as soon as start is called, before the microphone is granted.
        // Tests that act during the request rely on this.
        EXPECT_EQ(session->phase(), DictationPhase::Recording);
        auto stream = microphone.grant();
        settle();
        EXPECT_TRUE(started.result && started.result->ok());
        return stream;
    }

    // Feeds audio and clock in equal steps of 250 ms, the interval between ticks, so 1500 ms makes
    // six steps. The audio of a step arrives before the clock moves past it.
    void speak(const std::weak_ptr<FakeAudioStream> &stream, std::chrono::milliseconds duration)
    {
        for (auto spoken = 0ms; spoken < duration; spoken += 250ms) {
            stream.lock()->speak(250ms);
            time->advance(250ms);
        }
    }

    // Settles without answering the service. The outcome is therefore filled here only if nothing
    // was sent; otherwise the test has to answer and settle again.
    Outcome<StopResult> stop()
    {
        Outcome<StopResult> stopped;
        session->stop(stopped.callback());
        settle();
        return stopped;
    }

    // The fakes and counters come before the session, which is destroyed first and so can still
    // reach them while it shuts down.
    FakeMicrophone microphone;
    FakeReceiver<TranscriptionResult> service;
    std::shared_ptr<FakeTimekeeper> time = std::make_shared<FakeTimekeeper>();
    std::vector<int> ticks;
    int limits = 0;
    std::unique_ptr<RecordingSession> session;
};

TEST_F(RecordingSessionTest, RecordsTranscribesAndReleasesTheMicrophone)
{
    auto stream = record();
    speak(stream, 1500ms);
    // Ticks carry whole elapsed seconds, rounded down: 250, 500 and 750 ms give 0, then 1000, 1250
    // and 1500 ms give 1.
    EXPECT_EQ(ticks, (std::vector<int> { 0, 0, 0, 1, 1, 1 }));

    Outcome<Done> again;
    session->start(again.callback());
    EXPECT_TRUE(again.result && again.result->ok()) << "a second start completes at once";
    EXPECT_EQ(microphone.pendingRequests(), 0) << "and asks for nothing";

    Outcome<StopResult> stopped;
    session->stop(stopped.callback());
    // Half a second would bring two more ticks if the timer still ran.
    time->advance(500ms);
    settle();
    EXPECT_EQ(ticks.size(), 6U) << "no ticks once stopped";
    EXPECT_EQ(session->phase(), DictationPhase::Transcribing);
    EXPECT_EQ(microphone.liveStreams(), 0);
    EXPECT_EQ(time->runningTimers(), 0);
    ASSERT_EQ(service.clips.size(), 1U);
    EXPECT_TRUE(isWebm(service.clips[0].bytes));
    EXPECT_EQ(service.clips[0].mediaType, "audio/webm;codecs=opus");

    session->start(again.callback());
    EXPECT_EQ(microphone.pendingRequests(), 0) << "no start while transcribing";

    service.answer(transcript(QStringLiteral("hello")));
    settle();
    ASSERT_TRUE(stopped.result && stopped.result->ok());
    ASSERT_TRUE(stopped.result->value().has_value());
    EXPECT_EQ(stopped.result->value()->text, "hello");
    EXPECT_EQ(session->phase(), DictationPhase::Idle);
}

TEST_F(RecordingSessionTest, CancelWhileTheMicrophoneIsRequestedReleasesTheLateStream)
{
    Outcome<Done> started;
    session->start(started.callback());
    session->cancel();
    EXPECT_EQ(session->phase(), DictationPhase::Idle);

    // The request can't be withdrawn, so the stream still arrives after the cancel and the session
    // has to release it.
    microphone.grant();
    settle();
    EXPECT_EQ(microphone.liveStreams(), 0);
    ASSERT_TRUE(started.result);
    EXPECT_TRUE(started.result->ok()) << "start completes normally";
    EXPECT_EQ(session->phase(), DictationPhase::Idle);
    time->advance(1s);
    EXPECT_TRUE(ticks.empty()) << "no recording began";
}

TEST_F(RecordingSessionTest, RefusedMicrophoneFailsStartAndReturnsToIdle)
{
    Outcome<Done> started;
    session->start(started.callback());
    microphone.refuse();
    settle();
    ASSERT_TRUE(started.result);
    ASSERT_FALSE(started.result->ok());
    EXPECT_TRUE(std::holds_alternative<NotAllowedError>(started.result->error()));
    // The wording shown to the user depends on the error type, so the refusal must arrive as
    // NotAllowedError and not as a general failure.
    EXPECT_EQ(userMessage(started.result->error()),
        "Microphone access was denied. Allow it in your browser or system settings.");
    EXPECT_EQ(session->phase(), DictationPhase::Idle);
}

TEST_F(RecordingSessionTest, RecordingWithoutAudioIsNeverSent)
{
    record();
    // Time passes but no audio arrives, so a recording's length alone must not cause a clip to be
    // sent. Stop then succeeds with an empty value, which is not an error.
    time->advance(1s);
    auto stopped = stop();
    ASSERT_TRUE(stopped.result && stopped.result->ok());
    EXPECT_FALSE(stopped.result->value().has_value());
    EXPECT_TRUE(service.clips.empty());
    EXPECT_EQ(session->phase(), DictationPhase::Idle);
    EXPECT_EQ(microphone.liveStreams(), 0);
}

TEST_F(RecordingSessionTest, CancelDuringTranscriptionDropsItsResultAndAllowsANewCycle)
{
    // Both kinds of late reply must be ignored: a failure must not surface as an error, nor a
    // transcript as a result.
    for (const bool serviceFails : { false, true }) {
        SCOPED_TRACE(serviceFails ? "service fails" : "service answers");
        speak(record(), 500ms);
        auto stopped = stop();
        ASSERT_EQ(service.pending.size(), 1U);

        session->cancel();
        EXPECT_EQ(session->phase(), DictationPhase::Idle);
        // The new recording starts before the old reply comes in. It has not been stopped, so the
        // only pending answer still belongs to the cancelled cycle.
        auto next = record();
        if (serviceFails)
            service.answer(err(apiError(QStringLiteral("busy"), 503)));
        else
            service.answer(transcript(QStringLiteral("stale")));
        settle();

        ASSERT_TRUE(stopped.result && stopped.result->ok());
        EXPECT_FALSE(stopped.result->value().has_value());
        EXPECT_EQ(session->phase(), DictationPhase::Recording) << "the new cycle is untouched";
        EXPECT_EQ(microphone.liveStreams(), 1);
        // Returns the session to idle so that the second turn of the loop can start recording.
        session->cancel();
    }
}

TEST_F(RecordingSessionTest, TheJournalLastsFromTheRecordingToTheAnswerAndGoesWithACancel)
{
    QTemporaryDir home;
    KeptClipStore store(home.filePath("kept"));
    // Replaces the session from SetUp with one that writes to a real folder. A journal is a
    // .recording file, open while the dictation is unfinished; a clip kept after a failure is a
    // .clip file.
    session = createSession({ .transcribe = service.operation(),
        .getStream = microphone.getStream(),
        .keep = [&](const AudioData &clip) { store.keep("account", clip, clip.length); },
        .timekeeper = time,
        .openJournal = [&](const QString &mediaType) { return store.startJournal("account", mediaType); } });
    const auto files = [&](const QString &pattern) { return QDir(store.folder()).entryList({ pattern }, QDir::Files); };

    speak(record(), 500ms);
    settle();
    EXPECT_EQ(files("*.recording").size(), 1);
    auto stopped = stop();
    EXPECT_EQ(files("*.recording").size(), 1) << "kept while the clip is on its way";
    service.answer(err(apiError(QStringLiteral("busy"), 503)));
    settle();
    EXPECT_EQ(files("*.recording"), QStringList());
    EXPECT_EQ(files("*.clip").size(), 1) << "kept as a clip to send again";

    // This second dictation is cancelled before it is sent, so the count of clips must stay at the
    // one left by the failure above.
    speak(record(), 500ms);
    settle();
    session->cancel();
    EXPECT_EQ(files("*.recording"), QStringList()) << "a cancelled dictation leaves nothing";
    EXPECT_EQ(files("*.clip").size(), 1);
}

TEST_F(RecordingSessionTest, TranscriptionFailureIsPassedOn)
{
    speak(record(), 500ms);
    auto stopped = stop();
    // The error must reach the caller with its code intact, and the session must still return to
    // idle so that the user can dictate again.
    service.answer(err(apiError(QStringLiteral("Quota exceeded"), 429, QStringLiteral("quota_exceeded"))));
    settle();
    ASSERT_TRUE(stopped.result);
    ASSERT_FALSE(stopped.result->ok());
    EXPECT_EQ(std::get<ApiError>(stopped.result->error()).code, "quota_exceeded");
    EXPECT_EQ(session->phase(), DictationPhase::Idle);
}

TEST_F(RecordingSessionTest, LimitIsReportedOnceWhileTicksGoOn)
{
    record();
    // Two seconds beyond the point where the second recording below reports its limit, so a limit
    // repeated on later ticks would be counted more than once.
    time->advance(297s);
    EXPECT_EQ(limits, 1);
    EXPECT_EQ(ticks.back(), 297);
    // Second 295 covers the ticks at 295.00, 295.25, 295.50 and 295.75. Four of them show that the
    // limit neither stops the ticks nor skips one.
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 295), 4) << "four ticks a second";
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 294), 4);

    session->cancel();
    record();
    // The count goes from 1 to 2, so starting again must clear the mark that the limit was
    // reported.
    time->advance(295s);
    EXPECT_EQ(limits, 2) << "once per recording";
}

TEST_F(RecordingSessionTest, StopWhileTheMicrophoneIsRequestedYieldsNoneAndReleasesIt)
{
    Outcome<Done> started;
    session->start(started.callback());
    // Nothing was recorded yet, so stop completes at once with an empty value instead of waiting
    // for the microphone.
    auto stopped = stop();
    ASSERT_TRUE(stopped.result && stopped.result->ok());
    EXPECT_FALSE(stopped.result->value().has_value());
    EXPECT_EQ(session->phase(), DictationPhase::Idle);

    microphone.grant();
    settle();
    EXPECT_EQ(microphone.liveStreams(), 0);
    EXPECT_EQ(session->phase(), DictationPhase::Idle);
}

TEST_F(RecordingSessionTest, LostDeviceReleasesTheMicrophoneAndStopSendsWhatWasHeard)
{
    auto stream = record();
    speak(stream, 1000ms);
    // Losing the device ends the stream and the timer but not the dictation: the audio heard so
    // far stays with the session until stop sends it.
    stream.lock()->lose();
    settle();
    EXPECT_EQ(microphone.liveStreams(), 0);
    EXPECT_EQ(time->runningTimers(), 0);
    EXPECT_EQ(session->phase(), DictationPhase::Recording) << "until the caller stops";

    auto stopped = stop();
    ASSERT_EQ(service.clips.size(), 1U);
    EXPECT_TRUE(isWebm(service.clips[0].bytes));
    service.answer(transcript(QStringLiteral("partial")));
    settle();
    ASSERT_TRUE(stopped.result && stopped.result->ok());
    EXPECT_EQ(stopped.result->value()->text, "partial");
}

TEST_F(RecordingSessionTest, GoingAwayReleasesTheMicrophoneEvenWhenGrantedLater)
{
    Outcome<Done> started;
    session->start(started.callback());
    // The request outlives the session, so the grant that follows must find its way to a release
    // without the session being there.
    session.reset();
    microphone.grant();
    settle();
    EXPECT_EQ(microphone.liveStreams(), 0);

    SetUp();
    record();
    session.reset();
    // Checked without settling: destroying the session has to release the stream and stop the
    // timer before it returns.
    EXPECT_EQ(microphone.liveStreams(), 0);
    EXPECT_EQ(time->runningTimers(), 0);
}

} // namespace
