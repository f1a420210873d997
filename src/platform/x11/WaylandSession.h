#pragma once

#include <QtGlobal>

namespace parlora::platform::x11 {

// Under Wayland, an X connection reaches only the X clients: it neither sees which native app has
// the focus nor types into one.
inline bool inWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

} // namespace parlora::platform::x11
