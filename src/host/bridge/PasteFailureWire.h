#pragma once

#include "base/PasteChord.h"

namespace parlora::host {

// paste_text's failure as the command table answers it: the host error, with the keys that paste
// by hand as its detail.
HostError pasteFailureToWire(PasteFailure failure);
// The keys default to Ctrl+V when the answer names none.
PasteFailure pasteFailureFromWire(HostError error);

} // namespace parlora::host
