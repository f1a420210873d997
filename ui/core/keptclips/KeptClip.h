#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

namespace parlora {

// Emitted to every window when a clip is kept or removed, so that an open list reads the folder
// again.
inline const QString keptClipsChangedEvent = QStringLiteral("parlora://kept-clips-changed");

// What is known of a kept clip without reading its sound.
struct KeptClip {
    QString id;
    // The accountKey() of the session that recorded it.
    QString account;
    QDateTime recordedAt;
    std::chrono::milliseconds length { 0 };
    QString mediaType;
};

} // namespace parlora
