#pragma once

#include "base/Async.h"
#include "base/KeyEvent.h"
#include "base/ShortcutRole.h"

#include <QObject>
#include <QString>

namespace parlora::platform {

// System-wide key combinations, named by accelerator texts such as "CommandOrControl+Shift+Space".
// One physical press gives one Pressed and one Released, however long the keys are held. Lives on
// the application's thread.
class GlobalHotkeys : public QObject
{
    Q_OBJECT

public:
    // Fails when another application holds the combination, the desktop refuses it or it can't be
    // expressed here. Answers on this object's thread, perhaps before returning.
    virtual void grab(ShortcutRole role, const QString &accelerator, Callback<Done, QString> done) = 0;
    virtual void release(const QString &accelerator) = 0;
    // How the desktop itself names the keys that trigger `accelerator`, where the desktop binds
    // them and may have changed them; empty elsewhere.
    virtual QString desktopTrigger(const QString &accelerator) const = 0;

signals:
    void activated(const QString &accelerator, parlora::KeyEvent event);
    void desktopTriggerChanged(const QString &accelerator);
};

} // namespace parlora::platform
