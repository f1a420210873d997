#pragma once

namespace parlora {

// What a global shortcut is for. Desktops that bind shortcuts themselves list each by its role.
enum class ShortcutRole { Dictate, CancelDictation };

} // namespace parlora
