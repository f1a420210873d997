#pragma once

#include <QString>

#include <optional>

namespace parlora::platform::portal {

// An accelerator in the portal's trigger syntax: "CommandOrControl+Shift+Space" -> "CTRL+SHIFT+space",
// modifiers by their portal names and the key by its keysym name. None for what the syntax can't say.
std::optional<QString> triggerOf(const QString &accelerator);

} // namespace parlora::platform::portal
