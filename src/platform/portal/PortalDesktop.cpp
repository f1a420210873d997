/*
 * Combines the desktop portal with the command-line tools of the Wayland tools desktop. At
 * start-up readPortalOffer() registers the application and asks for the interface versions with
 * blocking calls; the resulting offer then decides which object serves shortcuts, paste keys and
 * clipboard. The tools desktop is created in any case, since it also detects the paste chord,
 * handles login items and steps in when the portal's keyboard fails.
 */
#include "src/platform/portal/PortalDesktop.h"

#include "src/platform/portal/Logging.h"
#include "src/platform/portal/PortalGlobalHotkeys.h"
#include "src/platform/portal/PortalRequest.h"
#include "src/platform/wayland/WaylandAppClip.h"
#include "src/platform/wayland/WaylandToolsDesktop.h"
#include "src/platform/x11/QtAppClip.h"

#include <QDBusMessage>

namespace parlora::platform {
namespace {

// The limit for one blocking call. readPortalOffer() makes three in a row, so a portal that does
// not answer can hold up the start for about 9 seconds.
constexpr int portalAnswerMs = 3000;

// Returns 0 when the interface is missing, the call fails or the wait runs out; the callers read 0
// as "not offered".
uint interfaceVersion(const QDBusConnection &bus, const QString &interface)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        portal::service, portal::path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << QStringLiteral("version");
    const QDBusMessage answer = bus.call(get, QDBus::Block, portalAnswerMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return 0;
    return portal::unwrapped(answer.arguments().first()).toUInt();
}

// Portals from 1.19 on serve an app outside a sandbox only once it has said who it is.
void registerApplication(const QDBusConnection &bus, const QString &applicationId)
{
    QDBusMessage registration = QDBusMessage::createMethodCall(portal::service, portal::path,
        QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
    registration << applicationId << QVariantMap {};
    const QDBusMessage answer = bus.call(registration, QDBus::Block, portalAnswerMs);
    // A failure is logged and nothing more: a portal without this interface may still offer the
    // others, and the version reads that follow decide.
    if (answer.type() == QDBusMessage::ErrorMessage)
        qCInfo(lcPortal) << "application id not registered:" << answer.errorMessage();
}

// The offer is copied and constant, so the choice between portal and tools stays the same for the
// object's life.
class PortalDesktop final : public Desktop
{
public:
    PortalDesktop(const QDBusConnection &bus, const PortalOffer &offer, portal::KeyboardGrant grant)
        : m_bus(bus), m_offer(offer), m_tools(createWaylandToolsDesktop())
    {
        // Without the remote desktop interface the keyboard stays null and the grant is left
        // unused; pressPasteKeys() tests for that.
        if (offer.remoteDesktopVersion > 0)
            m_keyboard
                = std::make_unique<portal::RemoteDesktopKeyboard>(bus, offer.remoteDesktopVersion, std::move(grant));
    }

    bool macKeyNames() const override { return false; }
    bool unmanagedUnfocusableWindows() const override { return true; }
    std::unique_ptr<GlobalHotkeys> createGlobalHotkeys() const override
    {
        // The tools' hotkeys replace the portal's altogether here; the two are not mixed.
        if (m_offer.globalShortcutsVersion == 0)
            return m_tools->createGlobalHotkeys();
        return std::make_unique<portal::PortalGlobalHotkeys>(m_bus);
    }
    PasteChord focusedPasteChord() const override { return m_tools->focusedPasteChord(); }
    // The portal's keyboard first; the tools when it has none for us. A refusal or a pending
    // consent is what the user is told when no tool types either.
    Result<Done, HostError> pressPasteKeys(PasteChord chord) const override
    {
        if (!m_keyboard)
            return m_tools->pressPasteKeys(chord);
        Result<Done, HostError> pressed = m_keyboard->press(chord);
        if (pressed)
            return pressed;
        qCInfo(lcPortal) << "portal keyboard:" << pressed.error().message;
        // The tools' result counts if they typed, or if the portal failed for a reason other than
        // permission. If the portal reported PermissionNeeded and the tools failed too, the
        // portal's error is returned, because the user can act on it.
        if (auto typed = m_tools->pressPasteKeys(chord);
            typed || pressed.error().kind != HostError::Kind::PermissionNeeded)
            return typed;
        return pressed;
    }
    std::unique_ptr<AppClip> appClip(PasteChord chord, std::stop_token closing) const override
    {
        // Where a client without the focus cannot own the clipboard, the clip goes through Qt's
        // own clipboard instead.
        if (m_offer.unfocusedClipboard)
            return m_tools->appClip(chord, std::move(closing));
        return std::make_unique<QtAppClip>(std::move(closing), QClipboard::Clipboard);
    }
    Result<std::unique_ptr<LoginItems>, QString> createLoginItems() const override
    {
        return m_tools->createLoginItems();
    }

private:
    QDBusConnection m_bus;
    const PortalOffer m_offer;
    const std::unique_ptr<Desktop> m_tools;
    std::unique_ptr<portal::RemoteDesktopKeyboard> m_keyboard;
};

} // namespace

std::optional<PortalOffer> readPortalOffer(const QDBusConnection &bus, const QString &applicationId)
{
    if (!bus.isConnected())
        return std::nullopt;
    // Has to come before the version reads, which a portal may refuse to an application it does
    // not know.
    registerApplication(bus, applicationId);
    PortalOffer offer;
    // The clipboard field is not asked for here and keeps its default of true; a caller that knows
    // better sets it before creating the desktop.
    offer.globalShortcutsVersion = interfaceVersion(bus, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"));
    offer.remoteDesktopVersion = interfaceVersion(bus, QStringLiteral("org.freedesktop.portal.RemoteDesktop"));
    // One of the two interfaces is enough for an offer; the missing one is then served by the
    // tools.
    if (offer.globalShortcutsVersion == 0 && offer.remoteDesktopVersion == 0)
        return std::nullopt;
    return offer;
}

std::unique_ptr<Desktop> createPortalDesktop(
    const QDBusConnection &bus, const PortalOffer &offer, portal::KeyboardGrant grant)
{
    return std::make_unique<PortalDesktop>(bus, offer, std::move(grant));
}

} // namespace parlora::platform
