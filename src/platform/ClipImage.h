#pragma once

#include "src/platform/AppClip.h"

#include <QImage>

namespace parlora::platform {

// An image as the paste sequence keeps it; none for a null image.
std::optional<RgbaImage> rgbaOf(const QImage &image);
// Fails when the bytes do not fill the image's size.
Result<QImage, QString> imageOf(const RgbaImage &image);

} // namespace parlora::platform
