/*
 * Implements the desktop interface for X11 by forwarding to the X11 hotkeys, paste keys and Qt
 * clipboard, with login items from the XDG code. The class holds no state, so each call stands
 * alone. The chord passed to appClip() should be the one later pressed, since it decides which
 * selection gets the text.
 */
#include "src/platform/x11/X11Desktop.h"

#include "src/platform/linux/XdgLoginItems.h"
#include "src/platform/x11/QtAppClip.h"
#include "src/platform/x11/X11GlobalHotkeys.h"
#include "src/platform/x11/XTestPasteKeys.h"

namespace parlora::platform {
namespace {

class X11Desktop final : public Desktop
{
public:
    bool macKeyNames() const override { return false; }
    bool unmanagedUnfocusableWindows() const override { return false; }
    std::unique_ptr<GlobalHotkeys> createGlobalHotkeys() const override { return x11::createGlobalHotkeys(); }
    PasteChord focusedPasteChord() const override { return x11::focusedPasteChord(); }
    Result<Done, HostError> pressPasteKeys(PasteChord chord) const override { return x11::pressPasteKeys(chord); }
    // The token moves into the clip, whose calls give up once a stop is requested.
    std::unique_ptr<AppClip> appClip(PasteChord chord, std::stop_token closing) const override
    {
        // Shift+Insert pastes the primary selection, so the text goes there and that comes back.
        return std::make_unique<QtAppClip>(
            std::move(closing), chord == PasteChord::ShiftInsert ? QClipboard::Selection : QClipboard::Clipboard);
    }
    Result<std::unique_ptr<LoginItems>, QString> createLoginItems() const override { return createXdgLoginItems(); }
};

} // namespace

std::unique_ptr<Desktop> createX11Desktop()
{
    return std::make_unique<X11Desktop>();
}

} // namespace parlora::platform
