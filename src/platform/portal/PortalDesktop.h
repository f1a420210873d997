#pragma once

#include "src/platform/Desktop.h"
#include "src/platform/portal/RemoteDesktopKeyboard.h"

#include <QDBusConnection>

#include <memory>
#include <optional>

namespace parlora::platform {

// What a Wayland desktop's portal offers, read once at start-up.
struct PortalOffer {
    uint globalShortcutsVersion = 0; // 0: none
    uint remoteDesktopVersion = 0;
    // Whether the compositor lets a client without the focus own the clipboard (the data-control
    // protocol of wl-copy, on KWin and wlroots), else our XWayland windows' selection serves.
    bool unfocusedClipboard = true;
};

// Asks the session bus's portal what it offers, after registering our application id where the
// portal wants that first. None without a bus or a portal. Blocks for the portal's answers.
std::optional<PortalOffer> readPortalOffer(const QDBusConnection &bus, const QString &applicationId);

// A Wayland desktop (KDE Plasma, GNOME) reached through its portals: global shortcuts bound by the
// desktop, the paste keys through a remote-desktop keyboard. Where the portal lacks one, the
// command-line tools of the Wayland tools desktop serve, as they do after the keyboard fails.
std::unique_ptr<Desktop> createPortalDesktop(
    const QDBusConnection &bus, const PortalOffer &offer, portal::KeyboardGrant grant);

} // namespace parlora::platform
