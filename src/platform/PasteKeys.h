#pragma once

#include "base/HostError.h"
#include "base/Result.h"

#include <QString>

namespace parlora::platform {

// Presses the system's paste shortcut in the focused application with synthetic key events.
// Blocks for the length of the key sequence; call it from a worker thread. Fails with
// permission_needed when the synthetic keyboard cannot be reached at all, saying what to allow,
// and with unavailable in a session whose apps it cannot reach (Wayland).
Result<Done, HostError> pressPasteKeys();

} // namespace parlora::platform
