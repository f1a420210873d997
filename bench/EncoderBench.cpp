// Prints how fast the dictation encoder runs on one core and how many bytes a second of speech
// takes, at each bitrate of the speech range. Input: 48 kHz mono 16-bit raw PCM (bench/run.sh
// makes it from espeak-ng speech).
#include "tests/support/FakeMicrophone.h"
#include "tests/support/FakeTimekeeper.h"
#include "ui/core/audio/OpusWebmEncoder.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

using namespace parlora;
using namespace std::chrono_literals;

namespace {

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Run {
    qint64 bytes = 0;
    double cpuSeconds = 0;
};

// Records `speech` as the app does: 20 ms pieces from the microphone, a chunk every 250 ms.
Run encode(const std::vector<qint16> &speech, int bitrate)
{
    test::FakeAudioStream stream;
    auto time = std::make_shared<test::FakeTimekeeper>();
    auto encoder = OpusWebmEncoder::create(stream, {}, time, bitrate).value();
    Run run;
    bool stopped = false;
    QObject::connect(
        encoder.get(), &OpusWebmEncoder::dataAvailable, [&](const QByteArray &chunk) { run.bytes += chunk.size(); });
    QObject::connect(encoder.get(), &OpusWebmEncoder::stopped, [&] { stopped = true; });

    const double started = threadCpuSeconds();
    encoder->start(250ms);
    constexpr size_t piece = AudioStream::sampleRate / 50;
    for (size_t at = 0; at + piece <= speech.size(); at += piece) {
        emit stream.captured(std::span(speech).subspan(at, piece));
        time->advance(20ms);
    }
    encoder->stop();
    while (!stopped)
        QCoreApplication::processEvents();
    run.cpuSeconds = threadCpuSeconds() - started;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s speech.s16le\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QByteArray raw = file.readAll();
    std::vector<qint16> speech(size_t(raw.size()) / sizeof(qint16));
    std::memcpy(speech.data(), raw.constData(), speech.size() * sizeof(qint16));
    const double seconds = double(speech.size()) / AudioStream::sampleRate;
    std::printf("speech: %.1f s\n", seconds);
    std::printf("%8s %14s %18s\n", "bitrate", "real time x", "bytes per second");
    for (const int bitrate : { 16000, 20000, 24000 }) {
        // Enough rounds for a steady figure on a noisy machine; the best round is the encoder's
        // own speed.
        Run best;
        double total = 0;
        for (int round = 0; round < 20 && total < 3.0; ++round) {
            const Run run = encode(speech, bitrate);
            total += run.cpuSeconds;
            if (best.cpuSeconds == 0 || run.cpuSeconds < best.cpuSeconds)
                best = run;
        }
        std::printf("%8d %14.0f %18.0f%s\n", bitrate, seconds / best.cpuSeconds, double(best.bytes) / seconds,
            bitrate == OpusFrameEncoder::defaultBitrate ? "  (default)" : "");
    }
    return 0;
}
