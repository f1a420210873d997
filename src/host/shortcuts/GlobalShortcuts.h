#pragma once

#include "base/Async.h"
#include "base/KeyEvent.h"
#include "base/ShortcutRole.h"

#include <QObject>
#include <QString>

#include <functional>

namespace parlora::host {

using ShortcutHandler = std::function<void(KeyEvent)>;

// System-wide keyboard shortcuts, named by accelerator texts such as "CommandOrControl+Shift+Space".
// A registered shortcut delivers one Pressed and one Released per physical press, never
// auto-repeated, on the service's thread. Failures are texts shown to the user as they stand.
class GlobalShortcuts : public QObject
{
    Q_OBJECT

public:
    // Fails when the text is no accelerator, another application holds the combination or the
    // desktop refuses it.
    virtual void registerShortcut(
        ShortcutRole role, const QString &accelerator, ShortcutHandler handler, Callback<Done, QString> done)
        = 0;
    virtual void unregisterShortcut(const QString &accelerator) = 0;
    // The desktop's own name for the keys that trigger `accelerator`, where it binds them itself.
    virtual QString desktopTrigger(const QString &accelerator) const = 0;

signals:
    void desktopTriggerChanged(const QString &accelerator);
};

} // namespace parlora::host
