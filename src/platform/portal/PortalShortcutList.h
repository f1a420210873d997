#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace parlora::platform::portal {

// One entry of the global-shortcuts portal's lists, a(sa{sv}) on the bus.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcut>;

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut);

// Once, before the first list crosses the bus.
void registerShortcutListType();
// The list in a portal answer or signal; empty when the value holds none.
PortalShortcutList shortcutListOf(const QVariant &value);

} // namespace parlora::platform::portal

Q_DECLARE_METATYPE(parlora::platform::portal::PortalShortcut)
