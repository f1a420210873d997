#pragma once

#include "base/HostError.h"

namespace parlora {

// The keys that paste in an app. Terminal emulators take Ctrl+Shift+V, as Ctrl+V types a control
// character there; xterm and its kin paste only the primary selection, on Shift+Insert.
enum class PasteChord { CtrlV, CtrlShiftV, ShiftInsert };

// A paste that did not happen: why, and the keys that paste by hand in the app it was meant for.
struct PasteFailure {
    HostError error;
    PasteChord chord = PasteChord::CtrlV;
};

} // namespace parlora
