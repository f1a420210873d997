#pragma once

#include <QByteArray>
#include <QString>

namespace parlora::platform {

// One argument of a desktop entry's Exec key, quoted where freedesktop.org's desktop entry rules
// require it, before the key's own string escaping.
QString execArgument(const QString &argument);

// An XDG autostart entry named `name` that starts `programPath` with no arguments.
QByteArray autostartEntry(const QString &name, const QString &programPath);

} // namespace parlora::platform
