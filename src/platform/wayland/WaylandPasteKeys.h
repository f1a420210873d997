#pragma once

#include "base/HostError.h"
#include "base/PasteChord.h"
#include "base/Result.h"

namespace parlora::platform::wayland {

// The chord of the focused window, where the compositor tells it (sway, Hyprland).
PasteChord focusedPasteChord();

// Types `chord` with wtype (compositors with the virtual-keyboard protocol, such as the wlroots
// ones) or else ydotool, when the user runs its daemon. Fails with unavailable when neither is
// there or works.
Result<Done, HostError> pressPasteKeys(PasteChord chord);

} // namespace parlora::platform::wayland
