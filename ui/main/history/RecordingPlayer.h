#pragma once

#include "ui/core/service/Records.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>
#include <QObject>

namespace parlora {

// Plays one recording from memory on the default audio output, from its beginning.
class RecordingPlayer : public QObject
{
    Q_OBJECT

public:
    explicit RecordingPlayer(const AudioData &audio, QObject *parent = nullptr);

    // Loads the recording and plays it; once only.
    void start();
    void pause();

signals:
    // Played to the end.
    void ended();
    // Could not be read or played.
    void failed();

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace parlora
