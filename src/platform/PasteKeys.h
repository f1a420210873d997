#pragma once

#include "base/HostError.h"
#include "base/PasteChord.h"
#include "base/Result.h"

namespace parlora::platform {

// The chord of the app that has the keyboard focus, told by its window class; ctrlV when it
// cannot be told. Blocks for a few round trips to the display server.
PasteChord focusedPasteChord();

// Presses `chord` in the focused application with synthetic key events.
// Blocks for the length of the key sequence; call it from a worker thread. Fails with
// permission_needed when the synthetic keyboard cannot be reached at all, saying what to allow,
// and with unavailable in a session whose apps it cannot reach (Wayland).
Result<Done, HostError> pressPasteKeys(PasteChord chord);

} // namespace parlora::platform
