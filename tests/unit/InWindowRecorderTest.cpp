/*
 * Takes the in-window recorder through its states with a fake microphone, a fake clock and a
 * receiver that stands for the upload. A test starts a recording, grants or refuses the
 * microphone, lets audio and time pass, stops, and then answers the clip. Calls to settle() stand
 * between these steps because results arrive asynchronously. Besides the states, the tests watch
 * that streams and timers are released on each way out.
 */
#include "ui/core/recording/InWindowRecorder.h"

#include "tests/unit/RecordingFixture.h"

#include <gtest/gtest.h>

using namespace parlora;
using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

class InWindowRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The receiver's operation is the initial upload handler; a test can swap it later through
        // setOnAudio.
        recorder = std::make_unique<InWindowRecorder>(
            RecorderOptions { .onAudio = screen.operation(), .getStream = microphone.getStream(), .timekeeper = time });
        QObject::connect(
            recorder.get(), &InWindowRecorder::stateChanged, [this](RecorderState state) { states.push_back(state); });
    }

    // Leaves the recorder recording with `duration` of sound heard. Sound and clock move together
    // in steps of 250 ms, so 2250 ms takes nine steps, and a duration of zero gives a running
    // recording without sound. The returned pointer is weak so that the test doesn't keep the
    // stream alive itself.
    std::weak_ptr<FakeAudioStream> record(std::chrono::milliseconds duration)
    {
        recorder->start();
        auto stream = microphone.grant();
        settle();
        EXPECT_EQ(recorder->state(), RecorderState::Recording);
        for (auto spoken = 0ms; spoken < duration; spoken += 250ms) {
            stream.lock()->speak(250ms);
            time->advance(250ms);
        }
        return stream;
    }

    FakeMicrophone microphone;
    FakeReceiver<Done> screen;
    std::shared_ptr<FakeTimekeeper> time = std::make_shared<FakeTimekeeper>();
    std::vector<RecorderState> states;
    std::unique_ptr<InWindowRecorder> recorder;
};

TEST_F(InWindowRecorderTest, RecordsAndHandsTheClipToTheLatestOnAudio)
{
    FakeReceiver<Done> latest;
    record(2250ms);
    // 2250 ms shows as 2: elapsed counts whole seconds.
    EXPECT_EQ(recorder->elapsed(), 2);
    // Swapped in the middle of a recording: the clip must go to the handler in place at the stop,
    // not to the one from the start.
    recorder->setOnAudio(latest.operation());
    recorder->start();
    EXPECT_EQ(microphone.pendingRequests(), 0) << "start is ignored while recording";

    recorder->stop();
    settle();
    EXPECT_EQ(recorder->state(), RecorderState::Uploading);
    EXPECT_EQ(microphone.liveStreams(), 0);
    EXPECT_EQ(time->runningTimers(), 0);
    EXPECT_TRUE(screen.clips.empty());
    ASSERT_EQ(latest.clips.size(), 1U);
    EXPECT_TRUE(isWebm(latest.clips[0].bytes));
    EXPECT_EQ(latest.clips[0].mediaType, "audio/webm;codecs=opus");

    latest.answer(Done {});
    settle();
    EXPECT_EQ(states,
        (std::vector {
            RecorderState::Requesting, RecorderState::Recording, RecorderState::Uploading, RecorderState::Done }));
}

TEST_F(InWindowRecorderTest, StopWhileRequestingEndsIdleWithTheMicrophoneReleased)
{
    recorder->start();
    recorder->stop();
    // The microphone request is still open, so the stop is remembered and takes effect when the
    // answer comes.
    EXPECT_EQ(recorder->state(), RecorderState::Requesting);
    microphone.grant();
    settle();
    EXPECT_EQ(recorder->state(), RecorderState::Idle);
    EXPECT_EQ(microphone.liveStreams(), 0);
    // Gives a recording started by mistake the time to show itself before the clips are checked.
    time->advance(1s);
    EXPECT_TRUE(screen.clips.empty());
}

TEST_F(InWindowRecorderTest, FailuresShowAsErrorAndAFreshStartClearsThem)
{
    recorder->start();
    microphone.refuse();
    settle();
    EXPECT_EQ(recorder->state(), RecorderState::Failed);
    ASSERT_TRUE(recorder->error());
    EXPECT_TRUE(std::holds_alternative<NotAllowedError>(*recorder->error()));

    // This goes through start() again, straight from Failed, without a reset in between.
    record(500ms);
    EXPECT_FALSE(recorder->error()) << "start cleared the error";
    recorder->stop();
    settle();
    // An upload that fails ends in the same state as a refused microphone; the kind of error tells
    // them apart.
    screen.answer(err(apiError(QStringLiteral("offline"))));
    settle();
    EXPECT_EQ(recorder->state(), RecorderState::Failed);
    EXPECT_EQ(std::get<ApiError>(*recorder->error()).message, "offline");

    record(500ms);
    EXPECT_EQ(recorder->elapsed(), 0);
    recorder->stop();
    settle();
    screen.answer(Done {});
    settle();
    EXPECT_EQ(recorder->state(), RecorderState::Done);
    record(250ms);
    EXPECT_EQ(recorder->state(), RecorderState::Recording) << "starts again from done";
}

TEST_F(InWindowRecorderTest, EmptyClipReturnsToIdleWithoutSending)
{
    record(0ms);
    // Time passes but nothing is spoken, so it is the missing sound and not a short duration that
    // makes the clip empty.
    time->advance(1s);
    recorder->stop();
    settle();
    EXPECT_EQ(recorder->state(), RecorderState::Idle);
    EXPECT_TRUE(screen.clips.empty());
    EXPECT_EQ(microphone.liveStreams(), 0);
}

TEST_F(InWindowRecorderTest, StopsByItselfAtTheLimit)
{
    auto stream = record(1s);
    // One second from record() and 293 more make 294, the last second before the limit. The next
    // one reaches 295, and the recorder stops and uploads without a call to stop().
    time->advance(293s);
    EXPECT_EQ(recorder->elapsed(), 294);
    EXPECT_EQ(recorder->state(), RecorderState::Recording);
    time->advance(1s);
    settle();
    EXPECT_EQ(recorder->elapsed(), 295);
    EXPECT_EQ(recorder->state(), RecorderState::Uploading);
    EXPECT_EQ(screen.clips.size(), 1U);
}

TEST_F(InWindowRecorderTest, LostDeviceUploadsWhatWasHeard)
{
    auto stream = record(1s);
    // Losing the device acts like a stop: the second already heard is still sent.
    stream.lock()->lose();
    settle();
    EXPECT_EQ(microphone.liveStreams(), 0);
    EXPECT_EQ(recorder->state(), RecorderState::Uploading);
    ASSERT_EQ(screen.clips.size(), 1U);
    EXPECT_TRUE(isWebm(screen.clips[0].bytes));
}

TEST_F(InWindowRecorderTest, OwnerGoingAwaySendsNothingAndReleasesTheMicrophone)
{
    record(1s);
    recorder.reset();
    settle();
    EXPECT_EQ(microphone.liveStreams(), 0);
    EXPECT_EQ(time->runningTimers(), 0);
    EXPECT_TRUE(screen.clips.empty());

    // Builds a fresh recorder for the second case, where the owner goes while the microphone
    // request is still open.
    SetUp();
    recorder->start();
    recorder.reset();
    // The grant now finds no recorder, and the stream it brings must still be released.
    microphone.grant();
    settle();
    EXPECT_EQ(microphone.liveStreams(), 0);
}

} // namespace
