#pragma once

#include <QLatin1String>

// The native commands' names, as the command table serves them and the pages call them.
namespace parlora::host::command_names {

inline constexpr QLatin1String showMainWindow("show_main_window");
inline constexpr QLatin1String rememberFocus("remember_focus");
inline constexpr QLatin1String pendingUpdate("pending_update");
inline constexpr QLatin1String installUpdate("install_update");
inline constexpr QLatin1String pasteText("paste_text");

} // namespace parlora::host::command_names
