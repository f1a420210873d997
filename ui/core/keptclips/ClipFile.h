#pragma once

#include "ui/core/keptclips/KeptClip.h"
#include "ui/core/service/Records.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace parlora::clip_file {

// One kept clip in one file: a marker line, a line of JSON describing the clip, then its sound.

QByteArray encode(const KeptClip &clip, const QByteArray &sound);

// None for a file that is not a complete kept clip (damaged, foreign, unreadable); reads only
// the description.
std::optional<KeptClip> readDescription(const QString &path);

// The sound with its media type; none when the file is not a complete kept clip.
std::optional<AudioData> readSound(const QString &path);

} // namespace parlora::clip_file
