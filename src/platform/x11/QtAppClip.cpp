/*
 * Reads and changes the clipboard by handing each piece of work to the application's thread
 * through callOnUiThread and returning its outcome to the caller. Both reads follow the same path,
 * while the writes and the clear go through change(). The mode picks the clipboard or the primary
 * selection, and the stop token lets a call be given up.
 */
#include "src/platform/x11/QtAppClip.h"

#include "base/UiThread.h"
#include "src/platform/ClipImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace parlora::platform {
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
    // The outer optional is empty when the call was given up, the inner one when there is no text;
    // callers get nullopt for both.
    return text ? *text : std::nullopt;
}

std::optional<RgbaImage> QtAppClip::readImage()
{
    auto image = callOnUiThread(
        [mode = m_mode]() -> std::optional<RgbaImage> {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
            if (!data || !data->hasImage())
                return std::nullopt;
            return rgbaOf(qvariant_cast<QImage>(data->imageData()));
        },
        m_abandon);
    return image ? *image : std::nullopt;
}

template <typename Work>
Result<Done, QString> QtAppClip::change(Work work)
{
    if (!callOnUiThread(
            [work = std::move(work)] {
                // The work itself returns nothing, so true marks that it ran; an empty result then
                // means it was abandoned.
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
    // Converted before the hop, so a failed conversion leaves the clipboard untouched.
    auto copy = imageOf(image);
    if (!copy)
        return err(copy.error());
    return change(
        [copy = std::move(copy).value(), mode = m_mode](QClipboard &clipboard) { clipboard.setImage(copy, mode); });
}

Result<Done, QString> QtAppClip::clear()
{
    return change([mode = m_mode](QClipboard &clipboard) { clipboard.clear(mode); });
}

} // namespace parlora::platform
