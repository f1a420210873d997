/*
 * Chooses the shortcut service once, at creation: PlatformShortcuts takes ownership of the
 * desktop's hotkey backend, and a null backend leads to UnavailableShortcuts.
 */
#include "src/host/shortcuts/GlobalShortcutService.h"

#include "src/host/shortcuts/PlatformShortcuts.h"
#include "src/host/shortcuts/UnavailableShortcuts.h"

namespace parlora::host {

std::unique_ptr<GlobalShortcuts> createGlobalShortcuts(const platform::Desktop &desktop)
{
    if (auto hotkeys = desktop.createGlobalHotkeys())
        return std::make_unique<PlatformShortcuts>(std::move(hotkeys));
    return std::make_unique<UnavailableShortcuts>();
}

} // namespace parlora::host
