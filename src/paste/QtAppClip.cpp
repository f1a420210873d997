/*
 * Lets a worker use QClipboard by running each read or change as a closure on the application's
 * thread through callOnUiThread. m_abandon goes along with every call so that it can be given up;
 * a read then gives none, while a change fails with the quitting text.
 */
#include "src/paste/QtAppClip.h"

#include "base/UiThread.h"
#include "src/paste/ClipImage.h"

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
        [] {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasText() ? std::optional<QString>(data->text()) : std::nullopt;
        },
        m_abandon);
    // The outer optional is empty when the call was given up, the inner one when the clipboard
    // holds no text.
    return text ? *text : std::nullopt;
}

std::optional<RgbaImage> QtAppClip::readImage()
{
    auto image = callOnUiThread(
        []() -> std::optional<RgbaImage> {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            if (!data || !data->hasImage())
                return std::nullopt;
            // Data that does not convert to a QImage casts to a null image, which rgbaOf turns
            // into none.
            return rgbaOf(qvariant_cast<QImage>(data->imageData()));
        },
        m_abandon);
    return image ? *image : std::nullopt;
}

template <typename Work>
Result<Done, QString> QtAppClip::change(Work work)
{
    // The closure returns true only to give a finished change a value that tells it from an
    // abandoned one.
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
    return change([text](QClipboard &clipboard) { clipboard.setText(text); });
}

Result<Done, QString> QtAppClip::writeImage(const RgbaImage &image)
{
    // Converted before the call, so a damaged image fails without touching the clipboard.
    auto copy = imageOf(image);
    if (!copy)
        return err(copy.error());
    return change([copy = std::move(copy).value()](QClipboard &clipboard) { clipboard.setImage(copy); });
}

Result<Done, QString> QtAppClip::clear()
{
    return change([](QClipboard &clipboard) { clipboard.clear(); });
}

} // namespace parlora::paste
