#include "src/host/shortcuts/GlobalShortcutService.h"

#include "src/host/shortcuts/UnavailableShortcuts.h"

namespace parlora::host {

std::unique_ptr<GlobalShortcuts> createGlobalShortcuts()
{
    return std::make_unique<UnavailableShortcuts>();
}

} // namespace parlora::host
