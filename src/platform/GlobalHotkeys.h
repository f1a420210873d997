#pragma once

#include "base/KeyState.h"
#include "base/Result.h"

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
    // Fails when another application holds the combination or it can't be expressed here.
    virtual Result<Done, QString> grab(const QString &accelerator) = 0;
    virtual void release(const QString &accelerator) = 0;

signals:
    void activated(const QString &accelerator, parlora::KeyState state);
};

} // namespace parlora::platform
