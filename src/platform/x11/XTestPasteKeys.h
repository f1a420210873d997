#pragma once

#include "src/platform/PasteKeys.h"

namespace parlora::platform::x11 {

PasteChord focusedPasteChord();
// Presses `chord` through the XTEST extension.
Result<Done, HostError> pressPasteKeys(PasteChord chord);

} // namespace parlora::platform::x11
