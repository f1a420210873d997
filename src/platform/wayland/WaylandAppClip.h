#pragma once

#include "src/platform/AppClip.h"

namespace parlora::platform {

// The Wayland clipboard through wl-clipboard's tools: wl-paste reads it, and wl-copy owns it
// from a process of its own, which keeps serving it after we are gone. Blocks; use it on a worker.
class WaylandAppClip final : public AppClip
{
public:
    std::optional<QString> readText() override;
    std::optional<RgbaImage> readImage() override;
    Result<Done, QString> writeText(const QString &text) override;
    Result<Done, QString> writeImage(const RgbaImage &image) override;
    Result<Done, QString> clear() override;
};

} // namespace parlora::platform
