#include "src/host/shortcuts/PlatformShortcuts.h"

namespace parlora::host {

PlatformShortcuts::PlatformShortcuts(std::unique_ptr<platform::GlobalHotkeys> hotkeys) : m_hotkeys(std::move(hotkeys))
{
    QObject::connect(
        m_hotkeys.get(), &platform::GlobalHotkeys::activated, this, [this](const QString &accelerator, KeyEvent event) {
            // A copy: the handler may unregister its own shortcut.
            const ShortcutHandler handler = m_handlers.value(accelerator);
            if (handler)
                handler(event);
        });
    QObject::connect(m_hotkeys.get(), &platform::GlobalHotkeys::desktopTriggerChanged, this,
        &GlobalShortcuts::desktopTriggerChanged);
}

void PlatformShortcuts::registerShortcut(
    ShortcutRole role, const QString &accelerator, ShortcutHandler handler, Callback<Done, QString> done)
{
    // A release while the grab is on its way makes the grab fail: no handler outlives its release.
    m_hotkeys->grab(role, accelerator, [this, accelerator, handler, done](Result<Done, QString> grabbed) {
        if (grabbed)
            m_handlers.insert(accelerator, handler);
        done(std::move(grabbed));
    });
}

void PlatformShortcuts::unregisterShortcut(const QString &accelerator)
{
    m_hotkeys->release(accelerator);
    m_handlers.remove(accelerator);
}

QString PlatformShortcuts::desktopTrigger(const QString &accelerator) const
{
    return m_hotkeys->desktopTrigger(accelerator);
}

} // namespace parlora::host
