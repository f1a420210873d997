#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace parlora::platform {

struct RgbaImage {
    QByteArray rgba; // 8-bit RGBA, rows without padding
    int width = 0;
    int height = 0;
};

// The clipboard as the paste sequence uses it. Callable from any thread.
class AppClip
{
public:
    virtual ~AppClip() = default;
    virtual std::optional<QString> readText() = 0;
    virtual std::optional<RgbaImage> readImage() = 0;
    virtual Result<Done, QString> writeText(const QString &text) = 0;
    virtual Result<Done, QString> writeImage(const RgbaImage &image) = 0;
    virtual Result<Done, QString> clear() = 0;
};

} // namespace parlora::platform
