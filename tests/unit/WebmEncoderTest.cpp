/*
 * Drives the audio recorder with a fake microphone and a hand-moved clock, then reads the bytes
 * back in two ways: as a container, for header fields and block times, and through FFmpeg, for the
 * decoded samples. The recording helper connects to the signals before it starts the encoder and
 * returns the chunks once the stop has been reported. The last test feeds the container writer
 * directly with 40 seconds of packets.
 */
#include "tests/support/Await.h"
#include "tests/support/FakeMicrophone.h"
#include "tests/support/FakeTimekeeper.h"
#include "tests/support/WebmProbe.h"
#include "ui/core/audio/OpusWebmEncoder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace parlora;
using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

constexpr int frameSamples = OpusFrameEncoder::frameSamples;
constexpr int preSkip = 312;

// Records `pieces` of audio through the encoder, one time slice after each; the chunks it
// delivered, the last one after stop.
QByteArrayList record(const std::vector<std::chrono::milliseconds> &pieces)
{
    FakeAudioStream stream;
    auto time = std::make_shared<FakeTimekeeper>();
    auto encoder = OpusWebmEncoder::create(stream, QStringLiteral("audio/webm"), time).value();
    QByteArrayList chunks;
    bool stopped = false;
    // Checked on each delivery, because a chunk that came after stopped would be missing from a
    // file already joined at that signal.
    QObject::connect(encoder.get(), &OpusWebmEncoder::dataAvailable, [&](const QByteArray &chunk) {
        EXPECT_FALSE(stopped);
        chunks.append(chunk);
    });
    QObject::connect(encoder.get(), &OpusWebmEncoder::stopped, [&] { stopped = true; });
    encoder->start(250ms);
    for (const auto piece : pieces) {
        stream.speak(piece);
        // The clock moves a full slice even after a 30 ms piece, so slices follow the clock and
        // not the amount of audio spoken.
        time->advance(250ms);
    }
    encoder->stop();
    // The wait allows for stopped arriving after stop() has returned; the list counts as complete
    // only from then on.
    EXPECT_TRUE(waitUntil([&] { return stopped; }));
    return chunks;
}

TEST(WebmEncoder, JoinedChunksAreOneWebmOpusFileOfTheRecordedLength)
{
    // 1030 ms: the last frame is partly silence, then one more frame flushes the lookahead.
    const QByteArrayList chunks = record({ 250ms, 250ms, 250ms, 250ms, 30ms });
    ASSERT_EQ(chunks.size(), 6);
    EXPECT_TRUE(chunks[0].startsWith("\x1A\x45\xDF\xA3")) << "the header comes first";
    for (const QByteArray &chunk : chunks.sliced(1))
        EXPECT_TRUE(chunk.startsWith("\x1F\x43\xB6\x75")) << "then whole clusters";

    const QByteArray file = chunks.join();
    const WebmSummary webm = parseWebm(file);
    EXPECT_TRUE(webm.parsedToTheEnd);
    EXPECT_EQ(webm.docType, "webm");
    EXPECT_EQ(webm.codecId, "A_OPUS");
    // 312 samples at 48 kHz are 6.5 ms. OpusHead repeats the count as a little-endian 16-bit
    // number, checked below: 312 is stored as 0x38, 0x01.
    EXPECT_EQ(webm.codecDelayNs, 6'500'000U);
    EXPECT_EQ(webm.seekPreRollNs, 80'000'000U);
    EXPECT_EQ(webm.samplingFrequency, 48000.0);
    EXPECT_EQ(webm.channels, 1U);
    ASSERT_EQ(webm.codecPrivate.size(), 19U);
    EXPECT_EQ(webm.codecPrivate.substr(0, 8), "OpusHead");
    EXPECT_EQ(quint8(webm.codecPrivate[10]) | quint8(webm.codecPrivate[11]) << 8, preSkip);

    // 1030 ms is 51.5 frames of 20 ms, so 52 with the padded one, plus the flushing frame. At 960
    // samples a frame, 53 * 960 - 312 = 50568 samples must come out of the decoder.
    const int frames = 52 + 1;
    ASSERT_EQ(webm.blockTimesMs.size(), size_t(frames));
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ(webm.blockTimesMs[size_t(i)], 20 * i);

    const DecodedAudio decoded = decodeWithFfmpeg(file);
    EXPECT_EQ(decoded.errors, "");
    EXPECT_EQ(decoded.samples.size(), size_t(frames * frameSamples - preSkip));
    // The tone (amplitude 8000) comes back at about its own loudness.
    EXPECT_NEAR(rms(std::span(decoded.samples).first(48000)), 8000 / std::sqrt(2.0), 600);
}

TEST(WebmEncoder, EveryPrefixOfWholeChunksIsPlayable)
{
    const QByteArrayList chunks = record({ 250ms, 250ms, 250ms, 100ms });
    for (qsizetype count = 1; count <= chunks.size(); ++count) {
        SCOPED_TRACE(count);
        const QByteArray prefix = chunks.first(count).join();
        const WebmSummary webm = parseWebm(prefix);
        EXPECT_TRUE(webm.parsedToTheEnd);
        const DecodedAudio decoded = decodeWithFfmpeg(prefix);
        EXPECT_EQ(decoded.errors, "");
        // The pre-skip is cut once per file, however many chunks were joined. The sum is unsigned,
        // so a prefix without blocks would wrap to a huge number and fail.
        EXPECT_EQ(decoded.samples.size(), webm.blockTimesMs.size() * frameSamples - preSkip);
    }
}

TEST(WebmEncoder, NoAudioMakesNoBytes)
{
    // Without samples not even the header may come out, yet the recording must still report that
    // it stopped.
    EXPECT_TRUE(record({ 0ms, 0ms }).isEmpty());
}

TEST(WebmWriter, LongStretchesSplitIntoClustersThatBlockOffsetsCanReach)
{
    auto opus = OpusFrameEncoder::create();
    const std::array<qint16, frameSamples> silence {};
    const QByteArray packet = opus->encode(silence);
    WebmWriter writer({ .channels = 1, .sampleRate = 48000, .preSkip = opus->preSkip() });
    const int frames = 40 * 50; // 40 s, beyond a 16-bit millisecond offset
    // Block offsets are signed, at most 32767 ms, and the last frame starts at 39980 ms, so one
    // cluster cannot hold them all.
    for (int i = 0; i < frames; ++i)
        writer.addFrame(packet, i * 20ms);

    const QByteArray file = writer.takeBytes();
    // Taking the bytes empties the writer; a second call must not hand out the same ones again.
    EXPECT_TRUE(writer.takeBytes().isEmpty());
    const WebmSummary webm = parseWebm(file);
    EXPECT_TRUE(webm.parsedToTheEnd);
    EXPECT_EQ(webm.clusters, 2);
    ASSERT_EQ(webm.blockTimesMs.size(), size_t(frames));
    EXPECT_EQ(webm.blockTimesMs.back(), 20 * (frames - 1));
    EXPECT_EQ(decodeWithFfmpeg(file).samples.size(), size_t(frames * frameSamples - preSkip));
}

} // namespace
