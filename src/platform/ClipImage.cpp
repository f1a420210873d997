/*
 * Converts between QImage and tightly packed RGBA bytes, four to a pixel.
 */
#include "src/platform/ClipImage.h"

namespace parlora::platform {

std::optional<RgbaImage> rgbaOf(const QImage &image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(qsizetype(rgba.width()) * rgba.height() * 4);
    // Copied row by row because a QImage's rows may be further apart in memory than their pixels
    // need.
    for (int y = 0; y < rgba.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), qsizetype(rgba.width()) * 4);
    return RgbaImage { bytes, rgba.width(), rgba.height() };
}

Result<QImage, QString> imageOf(const RgbaImage &image)
{
    // A 3 by 2 image must have exactly 24 bytes; the view below would read past a shorter array.
    if (image.rgba.size() != qsizetype(image.width) * image.height * 4)
        return err(QStringLiteral("The saved clipboard image is damaged."));
    const QImage view(reinterpret_cast<const uchar *>(image.rgba.constData()), image.width, image.height,
        qsizetype(image.width) * 4, QImage::Format_RGBA8888);
    // The view only borrows the bytes of `image`, so the result needs its own copy.
    return view.copy();
}

} // namespace parlora::platform
