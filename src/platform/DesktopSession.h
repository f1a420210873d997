#pragma once

namespace parlora::platform {

// Whether the desktop is a Wayland session: one that names its compositor in WAYLAND_DISPLAY.
// Our windows may still run through XWayland there, but other apps are reached the Wayland way.
bool waylandSession();

// In a Wayland session, has Qt open our windows through XWayland unless the user chose a platform:
// X11 keeps the pill where we place it, above other windows and without the focus, which a
// Wayland client cannot ask for. Call before the application object exists.
void preferXWaylandWindows();

} // namespace parlora::platform
