#include "src/host/shortcuts/PlatformShortcuts.h"

namespace parlora::host {

PlatformShortcuts::PlatformShortcuts(std::unique_ptr<platform::GlobalHotkeys> hotkeys) : m_hotkeys(std::move(hotkeys))
{
    QObject::connect(m_hotkeys.get(), &platform::GlobalHotkeys::activated, m_hotkeys.get(),
        [this](const QString &accelerator, KeyState state) {
            // A copy: the handler may unregister its own shortcut.
            const ShortcutHandler handler = m_handlers.value(accelerator);
            if (handler)
                handler(state);
        });
}

Result<Done, QString> PlatformShortcuts::registerShortcut(const QString &accelerator, ShortcutHandler handler)
{
    if (auto grabbed = m_hotkeys->grab(accelerator); !grabbed)
        return grabbed;
    m_handlers.insert(accelerator, handler);
    return Done {};
}

Result<Done, QString> PlatformShortcuts::unregisterShortcut(const QString &accelerator)
{
    m_hotkeys->release(accelerator);
    m_handlers.remove(accelerator);
    return Done {};
}

Result<bool, QString> PlatformShortcuts::isRegistered(const QString &accelerator) const
{
    return m_handlers.contains(accelerator);
}

} // namespace parlora::host
