#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WebmProbe.h"
#include "ui/core/audio/CuePlayer.h"
#include "ui/core/audio/Microphones.h"
#include "ui/core/audio/QtAudioStream.h"
#include "ui/core/audio/SystemMicrophone.h"
#include "ui/core/errors/UserMessage.h"
#include "ui/core/recording/RecordingSession.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaDevices>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>

using namespace parlora;
using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

// Runs a PulseAudio command line tool against the test session's private server.
QString pactl(const QStringList &arguments)
{
    // Serves for commands as well as queries: load-module prints the index of the new module,
    // which unload-module needs later. If the tool can't be run, the result is an empty string.
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(10'000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QJsonArray pactlList(const QString &what)
{
    return QJsonDocument::fromJson(pactl({ "--format=json", "list", what }).toUtf8()).array();
}

// Names of the sources that this process is recording from now (tests may run side by side).
QStringList sourcesRecordedHere()
{
    // A recording stream names its source only by index, so the names are gathered first.
    QHash<int, QString> names;
    for (const QJsonValue source : pactlList(QStringLiteral("sources")))
        names.insert(source["index"].toInt(), source["name"].toString());
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QStringList recorded;
    for (const QJsonValue stream : pactlList(QStringLiteral("source-outputs"))) {
        if (stream["properties"]["application.process.id"].toString() == pid)
            recorded.append(names.value(stream["source"].toInt()));
    }
    return recorded;
}

struct PluggedMicrophone {
    QAudioDevice device; // null when it never showed up
    // The index pactl printed. The source is built on this sink's monitor, so the tests unload the
    // source first and the sink last.
    QString sinkModule;
    QString sourceModule;
};

// A microphone of its own, so that unplugging it disturbs no other test.
PluggedMicrophone plugMicrophone(const QString &name)
{
    PluggedMicrophone plugged;
    // A null sink discards what is played to it, but its monitor offers the same sound for
    // recording. For the name "chosen", a tone played to the sink `chosen` comes through
    // `chosen.monitor` and is heard by the microphone `chosen_mic`.
    plugged.sinkModule = pactl({ "load-module", "module-null-sink", "sink_name=" + name, "rate=48000", "channels=1" });
    plugged.sourceModule = pactl(
        { "load-module", "module-remap-source", "source_name=" + name + "_mic", "master=" + name + ".monitor" });
    // Qt learns of the new source a moment after pactl returns. If it never does, the device stays
    // null, so callers check it before use.
    waitUntil([&] {
        for (const QAudioDevice &input : QMediaDevices::audioInputs()) {
            if (input.id() == name + "_mic")
                plugged.device = input;
        }
        return !plugged.device.isNull();
    });
    return plugged;
}

class MicrophoneCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FAIL returns from SetUp, so no session is made and GoogleTest skips the test body.
        if (qEnvironmentVariableIsEmpty("PARLORA_MIC_SINK"))
            FAIL() << "needs the virtual microphone: run inside tests/env/session.sh";
        makeSession();
    }

    // A session on `getStream` (the system microphone when empty) whose clips are kept here.
    void makeSession(GetStream getStream = {})
    {
        // Takes the place of the transcription: it keeps the clip and answers at once with an
        // empty result, so that stop() can finish.
        auto transcribe = [this](const AudioData &clip, Callback<TranscriptionResult, Error> done) {
            clips.push_back(clip);
            done(TranscriptionResult {});
        };
        // Replaces the session made before, but `clips` and `lastTick` carry over. A test with
        // several sessions finds its newest clip at the back.
        session = createSession({ .transcribe = transcribe,
            .getStream = std::move(getStream),
            .onTick = [this](int seconds) { lastTick = seconds; } });
    }

    void TearDown() override
    {
        if (speaker.state() != QProcess::NotRunning) {
            speaker.terminate(); // its speech stops with it
            if (!speaker.waitForFinished(5000))
                speaker.kill();
            speaker.waitForFinished();
        }
    }

    void start()
    {
        auto started = await<Done, Error>([&](auto done) { session->start(done); });
        ASSERT_TRUE(started.ok()) << userMessage(started.error()).toStdString();
        ASSERT_EQ(session->phase(), DictationPhase::Recording);
    }

    void say(const QString &sentence)
    {
        speaker.start(QStringLiteral(PARLORA_TEST_ENV_DIR "/mic-say.sh"), { sentence });
        ASSERT_TRUE(speaker.waitForStarted());
    }

    Result<StopResult, Error> stop()
    {
        return await<StopResult, Error>([&](auto done) { session->stop(done); });
    }

    std::vector<AudioData> clips;
    int lastTick = -1;
    QProcess speaker;
    // Declared last and so destroyed first, while the members its callbacks write to still exist.
    std::unique_ptr<RecordingSession> session;
};

TEST_F(MicrophoneCaptureTest, SessionRecordsSpeechFromTheDefaultMicrophone)
{
    start();
    QElapsedTimer recorded;
    recorded.start();
    say(QStringLiteral("The quick brown fox jumps over the lazy dog, and the microphone hears every word of it."));
    ASSERT_TRUE(waitUntil([&] { return recorded.elapsed() >= 2000; }));
    const auto stopped = stop();
    // Read after stop() has answered, so it includes the time stopping took. The tolerance of 300
    // ms below has to cover that.
    const qint64 recordedMs = recorded.elapsed();
    ASSERT_TRUE(stopped.ok());
    // The recording ran for at least 2000 ms, so the tick for second 2 has come, and the one for
    // second 3 must not have.
    EXPECT_EQ(lastTick, 2);
    EXPECT_TRUE(sourcesRecordedHere().isEmpty()) << "the microphone is released";

    ASSERT_EQ(clips.size(), 1U);
    EXPECT_EQ(clips[0].mediaType, "audio/webm;codecs=opus");
    const WebmSummary webm = parseWebm(clips[0].bytes);
    EXPECT_TRUE(webm.parsedToTheEnd);
    EXPECT_EQ(webm.codecId, "A_OPUS");
    const DecodedAudio decoded = decodeWithFfmpeg(clips[0].bytes);
    EXPECT_EQ(decoded.errors, "");
    // One channel at 48000 samples a second: 96000 samples are 2 seconds.
    const double seconds = double(decoded.samples.size()) / 48000;
    EXPECT_NEAR(seconds * 1000, double(recordedMs), 300);
    EXPECT_GT(rms(decoded.samples), 300) << "speech, not silence";
}

TEST_F(MicrophoneCaptureTest, RecordsFromTheSystemDefaultRatherThanTheFirstListed)
{
    const QString defaultSource = pactl({ "get-default-source" });
    // Checks the set-up first: with another default source, the comparison below would say nothing
    // about the choice made.
    ASSERT_EQ(defaultSource, "parlora_mic");
    start();
    EXPECT_EQ(sourcesRecordedHere(), QStringList { defaultSource }) << "not the decoy listed before it";
    session->cancel();
    // No wait here: the microphone has to be free by the time cancel() returns.
    EXPECT_TRUE(sourcesRecordedHere().isEmpty());
}

TEST_F(MicrophoneCaptureTest, UnpluggedMicrophoneIsReleasedAndWhatItHeardIsKept)
{
    const PluggedMicrophone microphone = plugMicrophone(QStringLiteral("unplugged"));
    ASSERT_FALSE(microphone.device.isNull());
    makeSession([device = microphone.device](StreamReply reply) { openMicrophone(device, std::move(reply)); });
    start();
    // Lets at least a second be recorded, so that there is something to keep when the microphone
    // goes.
    ASSERT_TRUE(waitUntil([&] { return lastTick >= 1; }));

    pactl({ "unload-module", microphone.sourceModule });
    // stop() hasn't been called yet, so the recording has to let go of the lost microphone by
    // itself.
    ASSERT_TRUE(waitUntil([&] { return sourcesRecordedHere().isEmpty(); }, 5s));
    const auto stopped = stop();
    ASSERT_TRUE(stopped.ok());
    ASSERT_EQ(clips.size(), 1U);
    const DecodedAudio decoded = decodeWithFfmpeg(clips[0].bytes);
    EXPECT_EQ(decoded.errors, "");
    EXPECT_FALSE(decoded.samples.empty()) << "what was heard before the loss";
    pactl({ "unload-module", microphone.sinkModule });
}

// Inputs by id, as the record screen's list offers them.
QStringList inputIds(const Microphones &microphones)
{
    QStringList ids;
    for (const Microphones::Input &input : microphones.inputs())
        ids.append(QString::fromUtf8(input.id));
    return ids;
}

TEST_F(MicrophoneCaptureTest, TheListFollowsInputsAndTheChosenOneIsRecordedUntilItGoesMissing)
{
    // Stays the same to the end, even after this input is gone, so the later recordings test a
    // choice that can't be met.
    QByteArray choice = "chosen_mic";
    int fellBack = 0;
    Microphones microphones([&] { return choice; });
    int listChanges = 0;
    QObject::connect(&microphones, &Microphones::inputsChanged, [&] { ++listChanges; });
    const PluggedMicrophone chosen = plugMicrophone(QStringLiteral("chosen"));
    ASSERT_FALSE(chosen.device.isNull());
    // Asks for the signal as well as the entry, since a list on screen learns of the new input
    // through the signal.
    EXPECT_TRUE(waitUntil([&] { return listChanges > 0 && inputIds(microphones).contains("chosen_mic"); }));
    EXPECT_TRUE(inputIds(microphones).contains("parlora_mic"));

    // A tone only the chosen microphone hears; the default one hears silence.
    QProcess tone;
    tone.start(QStringLiteral("pacat"),
        { "--raw", "--format=s16le", "--rate=48000", "--channels=1", "--latency-msec=20", "--device=chosen" });
    ASSERT_TRUE(tone.waitForStarted());
    QByteArray sine;
    // Thirty seconds of a 1000 Hz sine, 48 samples to a period. With a peak of 8000 its RMS is
    // about 5657, far above the 1000 asked for below.
    for (int i = 0; i < 48000 * 30; ++i) {
        const auto sample = qint16(8000 * std::sin(2 * std::numbers::pi * 1000 * i / 48000));
        sine.append(reinterpret_cast<const char *>(&sample), sizeof sample);
    }
    tone.write(sine);
    // The tone reaches the microphone a moment after it starts playing.
    ASSERT_TRUE(waitUntil([] {
        QProcess heard;
        heard.start(QStringLiteral("bash"),
            { "-c",
                "timeout 0.5 parec --device=chosen_mic --raw --format=s16le --rate=48000 --channels=1 "
                "| head -c 960 | wc -c" });
        heard.waitForFinished();
        // head passes on at most 960 bytes, which are 480 samples or 10 ms. A smaller count means
        // that the source delivered too little within the half second, and the wait tries again.
        return heard.readAllStandardOutput().trimmed() == "960";
    }));
    const auto recordASecond = [&] {
        // Each recording gets a new session but the same `microphones`, so the count of fallbacks
        // runs across dictations.
        makeSession(microphones.request([&] { ++fellBack; }));
        start();
        // Has to be read during the recording; after stop() the list would be empty.
        const QStringList from = sourcesRecordedHere();
        runFor(1000ms);
        EXPECT_TRUE(stop().ok());
        return std::pair(from, clips.empty() ? 0.0 : rms(decodeWithFfmpeg(clips.back().bytes).samples));
    };
    const auto [fromChosen, chosenLevel] = recordASecond();
    EXPECT_EQ(fromChosen, QStringList { "chosen_mic" });
    EXPECT_GT(chosenLevel, 1000) << "the tone";

    // Only the source goes. The sink stays and the tone plays on, so silence in the next clips
    // shows that they come from the other microphone.
    pactl({ "unload-module", chosen.sourceModule });
    EXPECT_TRUE(waitUntil([&] { return !inputIds(microphones).contains("chosen_mic"); }));
    // The first round causes the fallback, and the second shows that it isn't announced again.
    for (int dictation = 0; dictation < 2; ++dictation) {
        const auto [fromDefault, defaultLevel] = recordASecond();
        EXPECT_EQ(fromDefault, QStringList { "parlora_mic" });
        EXPECT_LT(defaultLevel, 100) << "silence, not the tone";
    }
    EXPECT_EQ(fellBack, 1) << "the fallback is told once";
    tone.kill();
    tone.waitForFinished();
    pactl({ "unload-module", chosen.sinkModule });
}

// The level of a clip's first half second.
double openingLevel(const AudioData &clip)
{
    const std::vector<qint16> samples = decodeWithFfmpeg(clip.bytes).samples;
    // Half a second at 48000 samples a second is 24000 samples. A shorter clip is taken whole,
    // because first() mustn't ask for more than the span holds.
    return rms(std::span(samples).first(std::min<std::size_t>(samples.size(), 24000)));
}

TEST_F(MicrophoneCaptureTest, TheStartCueNeverReachesTheRecording)
{
    // The speakers play into the microphone: the worst room there is.
    QAudioDevice speakers;
    for (const QAudioDevice &output : QMediaDevices::audioOutputs()) {
        if (output.id() == qgetenv("PARLORA_MIC_SINK"))
            speakers = output;
    }
    ASSERT_FALSE(speakers.isNull());
    CuePlayer cues([] { return true; }, speakers);
    const auto openingOf = [&](GetStream microphone) {
        makeSession(std::move(microphone));
        start();
        runFor(1000ms);
        EXPECT_TRUE(stop().ok());
        return clips.empty() ? -1.0 : openingLevel(clips.back());
    };

    // The control: the cue starts and the microphone opens right away with nothing to keep them
    // apart, so the tone must show up in the clip.
    const double unmuted = openingOf([&](StreamReply done) {
        cues.play(Cue::Start);
        requestSystemMicrophone(std::move(done));
    });
    const double withCue = openingOf(cues.withStartCue(&requestSystemMicrophone));
    // With the cue switched off, the same path gives the level of the quiet microphone for
    // comparison.
    CuePlayer silent([] { return false; }, speakers);
    const double withoutCue = openingOf(silent.withStartCue(&requestSystemMicrophone));
    // The front clip is the one from the first, unmuted recording.
    const std::vector<qint16> heard = decodeWithFfmpeg(clips.front().bytes).samples;
    // Searches from the end for the last sample louder than 300. Its distance from rend() is its
    // index plus one: 24000 would be 500 ms into the clip, and 0 means that no sample was that
    // loud.
    const auto lastLoud
        = std::find_if(heard.rbegin(), heard.rend(), [](qint16 sample) { return std::abs(sample) > 300; });
    std::cout << "[ figure ] first 500 ms of a clip, RMS: cue heard unmuted " << unmuted << " (its tone over "
              << (heard.rend() - lastLoud) * 1000 / 48000 << " ms into the clip), cue on " << withCue << ", cue off "
              << withoutCue << "\n";
    EXPECT_GT(unmuted, 200) << "the cue reaches this microphone, so the test can tell";
    EXPECT_LT(withCue, 50);
    EXPECT_LT(withoutCue, 50);
}

TEST_F(MicrophoneCaptureTest, NoMicrophoneIsNotReportedAsARefusal)
{
    // What the default-device lookup yields on a sound server without any source.
    const auto missing = QtAudioStream::open(QAudioDevice());
    ASSERT_FALSE(missing.ok());
    // The type is checked as well as the text, because it is what tells a missing microphone from
    // a refused one.
    EXPECT_TRUE(std::holds_alternative<MicrophoneUnavailable>(missing.error()));
    EXPECT_EQ(userMessage(missing.error()), "No microphone was found. Connect one and try again.");
}

} // namespace
