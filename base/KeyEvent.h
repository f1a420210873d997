#pragma once

#include <QtGlobal>

namespace parlora {

// A key of a global shortcut going down or up: one of each per physical press, never repeated.
enum class KeyState { Pressed, Released };

struct KeyEvent {
    KeyState state = KeyState::Pressed;
    // When the key moved, in milliseconds on a clock shared by the presses and releases of one
    // source: a tap tells itself from a hold by this, not by when a busy app got round to it.
    qint64 at = 0;
};

} // namespace parlora
