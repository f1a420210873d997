#pragma once

#include "src/host/shortcuts/GlobalShortcuts.h"
#include "src/platform/Desktop.h"

#include <memory>

namespace parlora::host {

// The global-shortcut service of this desktop, holding no shortcut yet. Where the desktop offers
// no backend, every call fails with a text that says so.
std::unique_ptr<GlobalShortcuts> createGlobalShortcuts(const platform::Desktop &desktop);

} // namespace parlora::host
