#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

namespace parlora {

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
