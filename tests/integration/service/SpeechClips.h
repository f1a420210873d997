#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace parlora::test {

// Test audio made by encoders we did not write: espeak-ng's US English voice, encoded by
// ffmpeg's libopus into WebM. Made once per process and text.
QByteArray speechClip(const QString &text);

// ffmpeg output for the given arguments between its input and output, e.g. silence or Vorbis.
QByteArray ffmpegClip(const QStringList &inputArguments, const QStringList &outputArguments);

} // namespace parlora::test
