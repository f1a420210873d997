#pragma once

#include "src/host/shortcuts/GlobalShortcuts.h"

namespace parlora::host {

// The service where no backend reads system-wide keys: every call fails, saying so.
class UnavailableShortcuts final : public GlobalShortcuts
{
public:
    Result<Done, QString> registerShortcut(const QString &accelerator, ShortcutHandler handler) override;
    Result<Done, QString> unregisterShortcut(const QString &accelerator) override;
    Result<bool, QString> isRegistered(const QString &accelerator) const override;
};

} // namespace parlora::host
