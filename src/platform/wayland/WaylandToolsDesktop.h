#pragma once

#include "src/platform/Desktop.h"

namespace parlora::platform {

// A Wayland session reached through command-line tools: wl-clipboard for the clipboard, wtype
// (compositors with the virtual-keyboard protocol) or ydotool for the paste keys, the focused
// window's class from sway or Hyprland. Our windows run through XWayland, so the X grab serves
// global keys while an XWayland window has the focus; the compositor's own bindings run
// `parlora --dictation` for the others.
std::unique_ptr<Desktop> createWaylandToolsDesktop();

} // namespace parlora::platform
