/*
 * Loads a null sink, records its monitor with parec into a raw file and measures from that file
 * how long sound was heard. start() comes before listen(), because the recorder names the sink's
 * monitor as its device. The measuring methods read the file afresh at each call, so they also
 * work while the recorder runs.
 */
#include "tests/e2e/PlaybackSink.h"

#include "tests/support/Await.h"
#include "tests/support/DesktopTools.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>

namespace parlora::test {

namespace {

const QString sinkName = QStringLiteral("parlora_playback_sink");
constexpr int sampleRate = 48000;
constexpr qsizetype bytesPerSample = 2;
// 48000 / 100 = 480 samples, which is 10 ms or 960 bytes.
constexpr qsizetype frameSamples = sampleRate / 100;
// About -36 dBFS: well above what a decoder leaves of digital silence, well under speech.
constexpr int loudSample = 512;

bool pactl(const QStringList &arguments)
{
    return runTool(QStringLiteral("pactl"), arguments).has_value();
}

} // namespace

// Undoes start() backwards: the recorder stops first, then the old default returns, then the sink
// goes. Each step is guarded, so a start that failed halfway undoes only what it had noted.
PlaybackSink::~PlaybackSink()
{
    if (m_recorder.state() != QProcess::NotRunning) {
        m_recorder.kill();
        m_recorder.waitForFinished();
    }
    if (!m_previousDefault.isEmpty())
        pactl({ "set-default-sink", m_previousDefault });
    if (!m_module.isEmpty())
        pactl({ "unload-module", m_module });
}

bool PlaybackSink::start()
{
    const auto previous = runTool(QStringLiteral("pactl"), { "get-default-sink" });
    const auto module = runTool(QStringLiteral("pactl"),
        { "load-module", "module-null-sink", "sink_name=" + sinkName, "rate=" + QString::number(sampleRate),
            "channels=1" });
    if (!previous || !module)
        return false;
    // Noted before the default is switched, so that the destructor unloads the module even if the
    // switch fails.
    m_module = *module;
    if (!pactl({ "set-default-sink", sinkName }))
        return false;
    // Noted only after the switch, so the destructor restores a default only where one was
    // replaced.
    m_previousDefault = *previous;
    return true;
}

bool PlaybackSink::listen()
{
    m_recorder.setStandardOutputFile(m_folder.filePath("monitor.raw"));
    m_recorder.start(QStringLiteral("parec"),
        { "--device=" + sinkName + ".monitor", "--raw", "--format=s16le", "--rate=" + QString::number(sampleRate),
            "--channels=1", "--latency-msec=20" });
    // Started, parec still takes a moment to connect: what plays before then would be lost.
    return m_recorder.waitForStarted() && waitUntil([&] { return recordedSeconds() > 0; });
}

QByteArray PlaybackSink::recorded() const
{
    QFile file(m_folder.filePath("monitor.raw"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double PlaybackSink::recordedSeconds() const
{
    // 48000 samples of 2 bytes make 96000 bytes a second, so a file of 48000 bytes is 0.5 s. A
    // missing file has size 0 and gives 0.
    return double(QFileInfo(m_folder.filePath("monitor.raw")).size()) / (sampleRate * bytesPerSample);
}

// Cuts the recording into whole 10 ms frames, dropping a partial one at the end; a single sample
// of 512 or more either way makes a frame loud. If frames 10, 11, 12 and 25 of 30 are loud,
// loudSeconds is 0.04, spanSeconds is 0.16 (frames 10 to 25) and the timeline is ".##".
HeardSound PlaybackSink::heard() const
{
    const QByteArray bytes = recorded();
    const qsizetype frames = bytes.size() / (frameSamples * bytesPerSample);
    qsizetype loud = 0;
    qsizetype first = -1;
    qsizetype last = -1;
    std::string timeline;
    for (qsizetype frame = 0; frame < frames; ++frame) {
        bool isLoud = false;
        for (int at = 0; at < frameSamples && !isLoud; ++at) {
            qint16 sample = 0;
            std::memcpy(&sample, bytes.constData() + (frame * frameSamples + at) * bytesPerSample, sizeof sample);
            isLoud = std::abs(int(sample)) >= loudSample;
        }
        // Frame 0 adds the first mark, so timeline.back() below has a character to change.
        if (frame % 10 == 0)
            timeline += '.';
        if (!isLoud)
            continue;
        timeline.back() = '#';
        ++loud;
        first = first < 0 ? frame : first;
        last = frame;
    }
    const double frameSeconds = double(frameSamples) / sampleRate;
    return { double(loud) * frameSeconds, first < 0 ? 0 : double(last - first + 1) * frameSeconds, timeline };
}

} // namespace parlora::test
