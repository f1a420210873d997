/*
 * Tells a Wayland session by a non-empty WAYLAND_DISPLAY, and there selects Qt's xcb platform.
 */
#include "src/platform/DesktopSession.h"

#include <QByteArray>
#include <QtGlobal>

namespace parlora::platform {

bool waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Has to run before the Qt application object is created, which reads the variable; a value the
// user has set wins, even an empty one.
void preferXWaylandWindows()
{
    if (waylandSession() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

} // namespace parlora::platform
