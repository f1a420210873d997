#include "app/DesktopChoice.h"

#include "src/platform/wayland/WaylandToolsDesktop.h"
#include "src/platform/x11/X11Desktop.h"

#include <QByteArray>
#include <QtGlobal>

namespace parlora::app {
namespace {

// A session that names its compositor in WAYLAND_DISPLAY. Our windows may still run through
// XWayland there, but other apps are reached the Wayland way.
bool waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

void preferXWaylandWindows()
{
    if (waylandSession() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

std::unique_ptr<platform::Desktop> chooseDesktop()
{
    if (waylandSession())
        return platform::createWaylandToolsDesktop();
    return platform::createX11Desktop();
}

} // namespace parlora::app
