#pragma once

#include <QStringList>

namespace parlora {

namespace shortcuts {
// The accelerators the user may choose, in the order offered; the first is the default.
inline const QStringList catalog {
    QStringLiteral("CommandOrControl+Shift+Space"),
    QStringLiteral("CommandOrControl+Alt+Space"),
    QStringLiteral("CommandOrControl+Shift+D"),
    QStringLiteral("Alt+Shift+D"),
    QStringLiteral("F8"),
};
inline const QString defaultShortcut = catalog.first();
// Registered only while a dictation runs.
inline const QString cancelKey = QStringLiteral("Escape");
} // namespace shortcuts

// The accelerator as shown to the user, e.g. "Ctrl+Shift+Space".
QString displayAccelerator(const QString &accelerator, bool mac);

} // namespace parlora
