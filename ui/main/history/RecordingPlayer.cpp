#include "ui/main/history/RecordingPlayer.h"

#include "ui/main/Logging.h"

namespace parlora {
namespace {

// The GStreamer backend loads a device source only when a file name comes with it; our clips are
// all WebM.
QUrl nameHint()
{
    return QUrl(QStringLiteral("clip.webm"));
}

} // namespace

RecordingPlayer::RecordingPlayer(const AudioData &audio, QObject *parent)
    : QObject(parent), m_bytes(audio.bytes), m_buffer(&m_bytes)
{
    m_buffer.open(QIODevice::ReadOnly);
    m_player.setAudioOutput(&m_output);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit ended();
    });
    connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &why) {
        qCWarning(lcMain) << "cannot play a recording:" << why;
        emit failed();
    });
}

void RecordingPlayer::start()
{
    m_player.setSourceDevice(&m_buffer, nameHint());
    m_player.play();
}

void RecordingPlayer::pause()
{
    m_player.pause();
}

} // namespace parlora
