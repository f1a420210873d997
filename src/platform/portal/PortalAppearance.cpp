/*
 * Keeps a copy of the desktop's appearance settings, filled by asynchronous reads and kept up to
 * date by a D-Bus signal. The constructor subscribes first and then sends three reads; their
 * answers and the later signals meet in apply(), which turns a value into a field of the
 * preference and emits changed() when the result differs. A field without a usable value stays
 * empty, which means unknown rather than off.
 */
#include "src/platform/portal/PortalAppearance.h"

#include "src/platform/Appearance.h"
#include "src/platform/portal/Logging.h"
#include "src/platform/portal/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <utility>

namespace parlora::platform {
namespace {

const QString &portalService = portal::service;
const QString &portalPath = portal::path;
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
const QString soundGroup = QStringLiteral("org.gnome.desktop.sound");
const QString eventSoundsKey = QStringLiteral("event-sounds");
// The portal's answer for a key its desktop does not have.
const QString notFoundError = QStringLiteral("org.freedesktop.portal.Error.NotFound");

// The type is checked first because toUInt() would turn a value of another type into a number, and
// a text such as "1" would then pass as dark.
std::optional<bool> darkFromColorScheme(const QVariant &scheme)
{
    if (scheme.metaType() != QMetaType::fromType<uint>())
        return std::nullopt;
    switch (scheme.toUInt()) {
    case 1:
        return true;
    case 2:
        return false;
    default: // 0: no preference
        return std::nullopt;
    }
}

// Another type gives unknown; toBool() alone would make it look like a setting switched on or off.
std::optional<bool> flag(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

} // namespace

PortalAppearance::PortalAppearance(QObject *parent) : AppearanceSource(parent), m_bus(QDBusConnection::sessionBus())
{
    if (!m_bus.isConnected()) {
        // Without a bus nothing is subscribed or read, and the preference stays empty for the
        // object's life.
        reportUnreadable(m_bus.lastError());
        return;
    }
    // Subscribed before reading, so that no change falls between a read and the subscription. The
    // slot takes the whole message: Qt 6.4 refuses a slot with a QDBusVariant parameter until QtDBus
    // happens to have registered that type.
    m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(onSettingChanged(QDBusMessage)));
    read(appearanceGroup, colorSchemeKey);
    read(interfaceGroup, animationsKey);
    read(soundGroup, eventSoundsKey);
}

void PortalAppearance::read(const QString &group, const QString &key)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << group << key;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The answer comes after read() has returned, so group and key are captured by value. With
    // this object as watcher parent and connection context, no answer is delivered once it is
    // gone.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        if (done->isError()) {
            // A desktop without the key is an ordinary case: the field stays unknown and the one
            // report is kept for a real failure.
            if (done->error().name() != notFoundError)
                reportUnreadable(done->error());
            return;
        }
        // A reply without arguments gives an invalid QVariant here, which the type checks turn
        // into unknown.
        apply(group, key, done->reply().arguments().value(0));
    });
}

void PortalAppearance::onSettingChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    // The signal carries group, key and new value; another shape is dropped.
    if (arguments.size() == 3)
        apply(arguments[0].toString(), arguments[1].toString(), arguments[2]);
}

void PortalAppearance::apply(const QString &group, const QString &key, const QVariant &value)
{
    // Works on a copy, so that the old and new preferences can be compared as a whole. Settings of
    // other groups or keys leave the copy equal and end without a signal.
    AppearancePreference next = m_preference;
    if (group == appearanceGroup && key == colorSchemeKey) {
        next.dark = darkFromColorScheme(portal::unwrapped(value));
    } else if (group == interfaceGroup && key == animationsKey) {
        const std::optional<bool> animations = flag(portal::unwrapped(value));
        // The desktop says whether animations are on, the preference whether motion is reduced, so
        // the flag is inverted: false becomes true, and unknown stays unknown.
        next.reducedMotion = animations ? std::optional(!*animations) : std::nullopt;
    } else if (group == soundGroup && key == eventSoundsKey) {
        next.eventSounds = flag(portal::unwrapped(value));
    }
    if (next == m_preference)
        return;
    // Stored before the signal, so that a listener calling current() sees the new value.
    m_preference = next;
    emit changed();
}

void PortalAppearance::reportUnreadable(const QDBusError &error)
{
    // Sets the flag and tests its old value in one step: when the portal is absent and all three
    // reads fail, one line is logged instead of three.
    if (std::exchange(m_unreadableReported, true))
        return;
    qCDebug(lcPortal) << "no desktop appearance from the portal:" << error.name() << error.message();
}

std::unique_ptr<AppearanceSource> createDesktopAppearance()
{
    return std::make_unique<PortalAppearance>();
}

} // namespace parlora::platform
