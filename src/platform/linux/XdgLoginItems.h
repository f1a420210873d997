#pragma once

#include "src/platform/LoginItems.h"

#include <memory>

namespace parlora::platform {

// Launch at login through an XDG autostart entry for the running executable, as every Linux
// desktop reads it.
Result<std::unique_ptr<LoginItems>, QString> createXdgLoginItems();

} // namespace parlora::platform
