#include "src/platform/PasteKeys.h"

#include "src/platform/DesktopSession.h"
#include "src/platform/wayland/WaylandPasteKeys.h"
#include "src/platform/x11/XTestPasteKeys.h"

namespace parlora::platform {

// One binary for both sessions: under Wayland, XTest would reach only the XWayland apps.
PasteChord focusedPasteChord()
{
    return waylandSession() ? wayland::focusedPasteChord() : x11::focusedPasteChord();
}

Result<Done, HostError> pressPasteKeys(PasteChord chord)
{
    return waylandSession() ? wayland::pressPasteKeys(chord) : x11::pressPasteKeys(chord);
}

} // namespace parlora::platform
