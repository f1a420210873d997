#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace parlora::test {

// How long a recording of the sink's monitor held sound.
struct HeardSound {
    // In 10 ms frames louder than silence.
    double loudSeconds = 0;
    // From the first loud frame to the end of the last one.
    double spanSeconds = 0;
    // One mark a tenth of a second, '#' where it sounded, for failure messages.
    std::string timeline;
};

// A PulseAudio null sink made the test session's default output while it lives, so that whatever
// an app plays ends there and nowhere else; its monitor is recorded to hear what was played. The
// session's earlier default comes back when it ends.
class PlaybackSink
{
public:
    PlaybackSink() = default;
    ~PlaybackSink();
    PlaybackSink(const PlaybackSink &) = delete;
    PlaybackSink &operator=(const PlaybackSink &) = delete;

    bool start();
    // Records the monitor from now on: returns once the first of it has come.
    bool listen();
    // How much of the monitor has been recorded so far.
    double recordedSeconds() const;
    HeardSound heard() const;

private:
    QByteArray recorded() const;

    QString m_module;
    QString m_previousDefault;
    QTemporaryDir m_folder;
    QProcess m_recorder;
};

} // namespace parlora::test
