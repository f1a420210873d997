#pragma once

#include "base/HostError.h"
#include "base/Result.h"

#include <QString>

namespace parlora::platform {

// The keys that paste in an app. Terminals take Ctrl+Shift+V: Ctrl+V is a control character there.
enum class PasteChord { ctrlV, ctrlShiftV };

// The chord of the app that has the keyboard focus, told by its window class; ctrlV when it
// cannot be told.
PasteChord focusedPasteChord();

// Presses `chord` in the focused application with synthetic key events.
// Blocks for the length of the key sequence; call it from a worker thread. Fails with
// permission_needed when the synthetic keyboard cannot be reached at all, saying what to allow,
// and with unavailable in a session whose apps it cannot reach (Wayland).
Result<Done, HostError> pressPasteKeys(PasteChord chord);

} // namespace parlora::platform
