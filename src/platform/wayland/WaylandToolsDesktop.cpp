#include "src/platform/wayland/WaylandToolsDesktop.h"

#include "src/platform/linux/XdgLoginItems.h"
#include "src/platform/wayland/WaylandAppClip.h"
#include "src/platform/wayland/WaylandPasteKeys.h"
#include "src/platform/x11/X11GlobalHotkeys.h"

namespace parlora::platform {
namespace {

class WaylandToolsDesktop final : public Desktop
{
public:
    bool macKeyNames() const override { return false; }
    bool unmanagedUnfocusableWindows() const override { return true; }
    std::unique_ptr<GlobalHotkeys> createGlobalHotkeys() const override { return x11::createGlobalHotkeys(); }
    PasteChord focusedPasteChord() const override { return wayland::focusedPasteChord(); }
    Result<Done, HostError> pressPasteKeys(PasteChord chord) const override { return wayland::pressPasteKeys(chord); }
    // Our XWayland windows' clipboard reaches the Wayland apps only while one of them has the
    // focus, and the pill never takes it.
    std::unique_ptr<AppClip> appClip(PasteChord, std::stop_token) const override
    {
        return std::make_unique<WaylandAppClip>();
    }
    Result<std::unique_ptr<LoginItems>, QString> createLoginItems() const override { return createXdgLoginItems(); }
};

} // namespace

std::unique_ptr<Desktop> createWaylandToolsDesktop()
{
    return std::make_unique<WaylandToolsDesktop>();
}

} // namespace parlora::platform
