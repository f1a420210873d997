#pragma once

#include <QImage>

namespace parlora::test {

// A small image whose every pixel differs, with some transparency.
inline QImage gradientImage()
{
    QImage image(7, 5, QImage::Format_RGBA8888);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 36, y * 60, 200 - x * y * 5, 255 - x * 10));
    }
    return image;
}

} // namespace parlora::test
