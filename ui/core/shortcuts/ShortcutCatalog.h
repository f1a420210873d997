#pragma once

#include <QJsonObject>
#include <QStringList>

namespace parlora {

class SettingsStore;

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

// The main window has stored a new shortcut.
inline const QString settingsChangedEvent = QStringLiteral("parlora://settings-changed");
// The pill's outcome of taking up the stored shortcut.
inline const QString shortcutResultEvent = QStringLiteral("parlora://shortcut-result");
} // namespace shortcuts

// The accelerator as shown to the user, e.g. "Ctrl+Shift+Space".
QString displayAccelerator(const QString &accelerator, bool mac);

// The stored shortcut when it is exactly a catalog entry, else the default.
QString readShortcut(const SettingsStore &store);

// Payload of the shortcut-result event.
QJsonObject shortcutResult(const QString &accelerator, bool ok);

} // namespace parlora
