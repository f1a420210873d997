/*
 * Reads and writes the Wayland clipboard by running wl-paste and wl-copy, one process for each
 * operation. Text crosses as UTF-8 and images as PNG, converted to and from RgbaImage here. A
 * failed read becomes an empty optional without its reason, while a failed write returns the
 * tool's error.
 */
#include "src/platform/wayland/WaylandAppClip.h"

#include "src/platform/ClipImage.h"
#include "src/platform/ToolProcess.h"

#include <QBuffer>

namespace parlora::platform {
namespace {

const QString copyTool = QStringLiteral("wl-copy");
const QString pasteTool = QStringLiteral("wl-paste");

// wl-paste fails when the clipboard is empty or holds nothing of the type asked for.
std::optional<QByteArray> paste(const QString &type)
{
    // Without --no-newline wl-paste may add a line break that was never in the clipboard.
    auto content = platform::runTool(pasteTool, { .arguments = { "--no-newline", "--type", type } });
    return content ? std::optional(std::move(content).value()) : std::nullopt;
}

Result<Done, QString> copy(const QStringList &arguments, const QByteArray &content = {})
{
    if (auto copied = platform::runTool(copyTool, { .arguments = arguments, .input = content, .discardOutput = true });
        !copied)
        return err(copied.error());
    return Done {};
}

} // namespace

std::optional<QString> WaylandAppClip::readText()
{
    const auto text = paste(QStringLiteral("text"));
    return text ? std::optional(QString::fromUtf8(*text)) : std::nullopt;
}

std::optional<RgbaImage> WaylandAppClip::readImage()
{
    const auto png = paste(QStringLiteral("image/png"));
    return png ? rgbaOf(QImage::fromData(*png, "PNG")) : std::nullopt;
}

Result<Done, QString> WaylandAppClip::writeText(const QString &text)
{
    return copy({ "--type", "text/plain;charset=utf-8" }, text.toUtf8());
}

Result<Done, QString> WaylandAppClip::writeImage(const RgbaImage &image)
{
    // Decoding and encoding are finished before wl-copy starts, so an image that fails either step
    // leaves the clipboard as it was.
    auto decoded = imageOf(image);
    if (!decoded)
        return err(decoded.error());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!decoded.value().save(&buffer, "PNG"))
        return err(QStringLiteral("The saved clipboard image could not be encoded."));
    return copy({ "--type", "image/png" }, png);
}

Result<Done, QString> WaylandAppClip::clear()
{
    return copy({ "--clear" });
}

} // namespace parlora::platform
