#include "app/DesktopChoice.h"

#include "base/BuildConfig.h"
#include "src/platform/portal/PortalDesktop.h"
#include "src/platform/wayland/WaylandToolsDesktop.h"
#include "src/platform/x11/X11Desktop.h"
#include "ui/core/settings/SettingsKeys.h"
#include "ui/core/settings/SettingsStore.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QtGlobal>

namespace parlora::app {
namespace {

// A session that names its compositor in WAYLAND_DISPLAY. Our windows may still run through
// XWayland there, but other apps are reached the Wayland way.
bool waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Mutter has no protocol for a client without the focus to own the clipboard; KWin and wlroots do.
bool gnomeShell()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QStringLiteral("GNOME"));
}

platform::portal::KeyboardGrant keyboardGrant(SettingsStore &store)
{
    return {
        [&store] { return store.get(settings_keys::keyboardGrant).value_or(QString()); },
        [&store](const QString &token) { store.set(settings_keys::keyboardGrant, token); },
    };
}

} // namespace

void preferXWaylandWindows()
{
    if (waylandSession() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

std::unique_ptr<platform::Desktop> chooseDesktop(SettingsStore &store)
{
    if (!waylandSession())
        return platform::createX11Desktop();
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (std::optional<platform::PortalOffer> offer
        = platform::readPortalOffer(bus, QString::fromUtf8(build::applicationId))) {
        offer->unfocusedClipboard = !gnomeShell();
        return platform::createPortalDesktop(bus, *offer, keyboardGrant(store));
    }
    return platform::createWaylandToolsDesktop();
}

} // namespace parlora::app
