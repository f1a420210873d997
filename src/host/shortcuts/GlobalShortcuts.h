#pragma once

#include "base/KeyState.h"
#include "base/Result.h"

#include <QString>

#include <functional>

namespace parlora::host {

using ShortcutHandler = std::function<void(KeyState)>;

// System-wide keyboard shortcuts, named by accelerator texts such as "CommandOrControl+Shift+Space".
// A registered shortcut delivers one Pressed and one Released per physical press, never
// auto-repeated, on the service's thread. Failures are texts shown to the user as they stand.
class GlobalShortcuts
{
public:
    virtual ~GlobalShortcuts() = default;

    // Fails when the text is no accelerator or another application holds the combination.
    virtual Result<Done, QString> registerShortcut(const QString &accelerator, ShortcutHandler handler) = 0;
    virtual Result<Done, QString> unregisterShortcut(const QString &accelerator) = 0;
    virtual Result<bool, QString> isRegistered(const QString &accelerator) const = 0;
};

} // namespace parlora::host
