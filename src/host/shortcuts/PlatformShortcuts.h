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

    Result<Done, QString> registerShortcut(const QString &accelerator, ShortcutHandler handler) override;
    Result<Done, QString> unregisterShortcut(const QString &accelerator) override;
    Result<bool, QString> isRegistered(const QString &accelerator) const override;

private:
    std::unique_ptr<platform::GlobalHotkeys> m_hotkeys;
    QHash<QString, ShortcutHandler> m_handlers;
};

} // namespace parlora::host
