#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace parlora::platform::wayland {

// The class of the focused window in `swaymsg -t get_tree` output: its app id, or the X11 class
// of an XWayland window. Nothing when no window has the focus or the output cannot be read.
std::optional<QString> focusedClassInSwayTree(const QByteArray &json);

// The class in `hyprctl activewindow -j` output.
std::optional<QString> classOfHyprlandWindow(const QByteArray &json);

// Asks the compositor that runs the session (sway or Hyprland) for the focused window's class;
// nothing with another compositor, which does not tell. Blocks; call it from a worker thread.
std::optional<QString> focusedWindowClass();

} // namespace parlora::platform::wayland
