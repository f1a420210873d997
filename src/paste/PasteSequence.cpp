#include "src/paste/PasteSequence.h"

#include <thread>
#include <variant>

namespace parlora::paste {
namespace {

struct EmptySnapshot {
};
// What the clipboard held before the paste: its text, else its image, else nothing.
using Snapshot = std::variant<QString, platform::RgbaImage, EmptySnapshot>;

Snapshot takeSnapshot(platform::AppClip &clip)
{
    if (std::optional<QString> text = clip.readText())
        return *std::move(text);
    if (std::optional<platform::RgbaImage> image = clip.readImage())
        return *std::move(image);
    return EmptySnapshot {};
}

Result<Done, QString> restore(platform::AppClip &clip, const Snapshot &snapshot)
{
    if (const auto *text = std::get_if<QString>(&snapshot))
        return clip.writeText(*text);
    if (const auto *image = std::get_if<platform::RgbaImage>(&snapshot))
        return clip.writeImage(*image);
    return clip.clear();
}

} // namespace

Result<Done, HostError> pasteWith(
    const QString &text, std::chrono::milliseconds pause, platform::AppClip &clip, const PressPaste &pressPaste)
{
    const Snapshot snapshot = takeSnapshot(clip);
    if (auto written = clip.writeText(text); !written)
        return err(HostError::failure(written.error()));
    // On failure the text stays on the clipboard for the user to paste by hand.
    if (auto pressed = pressPaste(); !pressed)
        return err(std::move(pressed).error());
    std::this_thread::sleep_for(pause);
    // Something the user copied during the pause is theirs to keep.
    if (clip.readText() != text)
        return Done {};
    if (auto restored = restore(clip, snapshot); !restored)
        return err(HostError::failure(restored.error()));
    return Done {};
}

} // namespace parlora::paste
