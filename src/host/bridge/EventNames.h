#pragma once

#include <QLatin1String>

namespace parlora::host::event_names {

// Sent to every window each time a check finds an update: {"version": "<semantic version>"}.
inline constexpr QLatin1String updateAvailable("update-available");

} // namespace parlora::host::event_names
