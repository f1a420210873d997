/*
 * Connects the desktop's hotkey backend to handlers kept by accelerator text. Registering asks the
 * backend for a grab first, and an activation then looks its handler up by the same text.
 */
#pragma once

#include "src/host/shortcuts/GlobalShortcuts.h"
#include "src/platform/GlobalHotkeys.h"

#include <QHash>

#include <memory>

namespace parlora::host {

// The global-shortcut service over the desktop's hotkey backend: one handler per accelerator.
class PlatformShortcuts final : public GlobalShortcuts
{
public:
    explicit PlatformShortcuts(std::unique_ptr<platform::GlobalHotkeys> hotkeys);

    void registerShortcut(
        ShortcutRole role, const QString &accelerator, ShortcutHandler handler, Callback<Done, QString> done) override;
    void unregisterShortcut(const QString &accelerator) override;
    QString desktopTrigger(const QString &accelerator) const override;

private:
    std::unique_ptr<platform::GlobalHotkeys> m_hotkeys;
    // Filled only once a grab succeeds and emptied on unregistering; an activation without an
    // entry is ignored.
    QHash<QString, ShortcutHandler> m_handlers;
};

} // namespace parlora::host
