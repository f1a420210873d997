#pragma once

#include "base/Result.h"

#include <QString>

namespace parlora::platform {

// Presses the system's paste shortcut in the focused application with synthetic key events.
// Blocks for the length of the key sequence; call it from a worker thread. A failure to reach the
// synthetic keyboard at all yields a text that starts with "Allow " and says what to allow.
Result<Done, QString> pressPasteKeys();

} // namespace parlora::platform
