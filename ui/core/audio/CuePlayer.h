#pragma once

#include "ui/core/audio/AudioStream.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QAudioSink;

namespace parlora {

enum class Cue { Start, Inserted, Failed };

// Short, quiet tones of our own making at a dictation's start, insertion and failure, played on
// the default output when `allowed` says so (the user's switch and the desktop's event sounds).
class CuePlayer : public QObject
{
    Q_OBJECT

public:
    // How long the start of a recording stays silent after its cue: the tone and the output's
    // latency, so the speakers' beep never reaches the clip.
    static constexpr std::chrono::milliseconds startMuted { 400 };

    // Plays on `output`, or on the system's default output when it is null.
    explicit CuePlayer(std::function<bool()> allowed, QAudioDevice output = {}, QObject *parent = nullptr);
    ~CuePlayer() override;

    void play(Cue cue);

    // `microphone` with the start cue: played as the stream opens, without waiting for it, and
    // the stream silent until the cue is over.
    GetStream withStartCue(GetStream microphone);

private:
    std::function<bool()> m_allowed;
    QAudioDevice m_output;
    std::unique_ptr<QAudioSink> m_sink;
    QAudioDevice m_sinkOutput;
    QBuffer m_playing;
};

// 48 kHz mono 16-bit samples of a cue.
QByteArray cueSamples(Cue cue);

} // namespace parlora
