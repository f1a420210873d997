#pragma once

#include "src/platform/Desktop.h"

#include <memory>

namespace parlora {
class SettingsStore;
}

namespace parlora::app {

// In a Wayland session, has Qt open our windows through XWayland unless the user chose a platform:
// X11 keeps the pill where we place it, above other windows and without the focus, which a
// Wayland client cannot ask for. Call before the application object exists.
void preferXWaylandWindows();

// The backends of the desktop session the program runs in; the one place that tells sessions apart.
// `store` keeps what a desktop lets us keep between runs (its consent to our keyboard).
std::unique_ptr<platform::Desktop> chooseDesktop(SettingsStore &store);

} // namespace parlora::app
