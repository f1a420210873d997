#pragma once

namespace parlora {

// A key of a global shortcut going down or up: one of each per physical press, never repeated.
enum class KeyState { Pressed, Released };

} // namespace parlora
