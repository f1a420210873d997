/*
 * Converts global-shortcut entries between their C++ form and the D-Bus structure of an id and a
 * property map. The stream operators do one entry, and Qt can use them for lists only once
 * registerShortcutListType() has run.
 */
#include "src/platform/portal/PortalShortcutList.h"

#include "src/platform/portal/PortalRequest.h"

#include <QDBusMetaType>

namespace parlora::platform::portal {

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

void registerShortcutListType()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

PortalShortcutList shortcutListOf(const QVariant &value)
{
    const QVariant opened = unwrapped(value);
    if (opened.metaType() != QMetaType::fromType<QDBusArgument>())
        return {};
    const auto argument = opened.value<QDBusArgument>();
    // The cast reads whatever it is given as our structures, so an argument of another shape is
    // turned away first and gives an empty list.
    if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
        return {};
    return qdbus_cast<PortalShortcutList>(argument);
}

} // namespace parlora::platform::portal
