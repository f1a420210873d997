#pragma once

#include "base/HostError.h"
#include "base/PasteChord.h"
#include "base/Result.h"

namespace parlora::platform::x11 {

PasteChord focusedPasteChord();
// Presses `chord` through the XTEST extension.
Result<Done, HostError> pressPasteKeys(PasteChord chord);

} // namespace parlora::platform::x11
