#pragma once

#include "src/host/bridge/CommandBridge.h"
#include "src/paste/PasteService.h"
#include "src/updater/UpdateService.h"

#include <functional>

namespace parlora::app {

// Adds the native commands that every window may call: show_main_window, remember_focus,
// pending_update, install_update and paste_text. `showMain` runs on the bridge's thread, which is
// also the update service's.
void installCommands(host::CommandBridge &bridge, std::function<void()> showMain, paste::PasteService &paste,
    updater::UpdateService &updates);

} // namespace parlora::app
