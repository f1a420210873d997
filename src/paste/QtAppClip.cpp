#include "src/paste/QtAppClip.h"

#include "base/UiThread.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace parlora::paste {
namespace {

const QString closing = QStringLiteral("Parlora is quitting.");

} // namespace

std::optional<QString> QtAppClip::readText()
{
    auto text = callOnUiThread(
        [mode = m_mode] {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
            return data && data->hasText() ? std::optional<QString>(data->text()) : std::nullopt;
        },
        m_abandon);
    return text ? *text : std::nullopt;
}

std::optional<RgbaImage> QtAppClip::readImage()
{
    auto image = callOnUiThread(
        [mode = m_mode]() -> std::optional<RgbaImage> {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
            if (!data || !data->hasImage())
                return std::nullopt;
            const QImage rgba = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGBA8888);
            if (rgba.isNull())
                return std::nullopt;
            QByteArray bytes;
            bytes.reserve(qsizetype(rgba.width()) * rgba.height() * 4);
            for (int y = 0; y < rgba.height(); ++y)
                bytes.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), qsizetype(rgba.width()) * 4);
            return RgbaImage { bytes, rgba.width(), rgba.height() };
        },
        m_abandon);
    return image ? *image : std::nullopt;
}

template <typename Work>
Result<Done, QString> QtAppClip::change(Work work)
{
    if (!callOnUiThread(
            [work = std::move(work)] {
                work(*QGuiApplication::clipboard());
                return true;
            },
            m_abandon))
        return err(closing);
    return Done {};
}

Result<Done, QString> QtAppClip::writeText(const QString &text)
{
    return change([text, mode = m_mode](QClipboard &clipboard) { clipboard.setText(text, mode); });
}

Result<Done, QString> QtAppClip::writeImage(const RgbaImage &image)
{
    if (image.rgba.size() != qsizetype(image.width) * image.height * 4)
        return err(QStringLiteral("The saved clipboard image is damaged."));
    return change([image, mode = m_mode](QClipboard &clipboard) {
        const QImage view(reinterpret_cast<const uchar *>(image.rgba.constData()), image.width, image.height,
            qsizetype(image.width) * 4, QImage::Format_RGBA8888);
        clipboard.setImage(view.copy(), mode);
    });
}

Result<Done, QString> QtAppClip::clear()
{
    return change([mode = m_mode](QClipboard &clipboard) { clipboard.clear(mode); });
}

} // namespace parlora::paste
