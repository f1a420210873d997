#pragma once

#include "base/HostError.h"
#include "base/PasteChord.h"
#include "base/Result.h"
#include "src/platform/AppClip.h"
#include "src/platform/GlobalHotkeys.h"
#include "src/platform/LoginItems.h"

#include <memory>
#include <stop_token>

namespace parlora::platform {

// The backends of the desktop session the program runs in, chosen once at start-up: one object
// that hands each host service its backend.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Whether texts name the keys the Mac way (Cmd, Option).
    virtual bool macKeyNames() const = 0;
    // Whether a window that must never take the focus has to be one the window manager leaves
    // unmanaged (a Wayland compositor's X11 window manager focuses every window it maps).
    virtual bool unmanagedUnfocusableWindows() const = 0;
    // System-wide keys; none where the session offers no way to grab them. On the application's
    // thread.
    virtual std::unique_ptr<GlobalHotkeys> createGlobalHotkeys() const = 0;
    // The chord of the app that has the keyboard focus, told by its window class; ctrlV when it
    // cannot be told. Blocks; any thread.
    virtual PasteChord focusedPasteChord() const = 0;
    // Presses `chord` in the focused application with synthetic key events. Blocks for the length
    // of the key sequence; call it from a worker. Fails with permission_needed when the synthetic
    // keyboard cannot be reached at all, saying what to allow, and with unavailable in a session
    // whose apps it cannot reach.
    virtual Result<Done, HostError> pressPasteKeys(PasteChord chord) const = 0;
    // The clipboard the focused app pastes from with `chord`. Calls give up once `closing` is
    // requested.
    virtual std::unique_ptr<AppClip> appClip(PasteChord chord, std::stop_token closing) const = 0;
    // Launch at login for the running executable; fails when its own path can't be resolved.
    virtual Result<std::unique_ptr<LoginItems>, QString> createLoginItems() const = 0;
};

} // namespace parlora::platform
