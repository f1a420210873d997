#pragma once

#include "src/host/shortcuts/GlobalShortcuts.h"

namespace parlora::host {

// The service where no backend reads system-wide keys: registering fails, saying so.
class UnavailableShortcuts final : public GlobalShortcuts
{
public:
    void registerShortcut(
        ShortcutRole role, const QString &accelerator, ShortcutHandler handler, Callback<Done, QString> done) override;
    void unregisterShortcut(const QString &) override { }
    QString desktopTrigger(const QString &) const override { return {}; }
};

} // namespace parlora::host
