#pragma once

#include "base/PasteChord.h"

#include <vector>

namespace parlora::platform::linux_input {

// The chord's Linux input key codes (left Ctrl 29, left Shift 42, V 47, Insert 110), in the order
// they go down; they come up in reverse. Codes, not keysyms: a keysym-based keyboard replaces the
// keymap, and text pasted meanwhile loses characters such as é and €.
std::vector<int> evdevChord(PasteChord chord);

} // namespace parlora::platform::linux_input
