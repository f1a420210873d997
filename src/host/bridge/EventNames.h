#pragma once

#include <QLatin1String>

namespace parlora::host::event_names {

// Sent to every window each time a check finds an update: {"version": "<semantic version>"}.
inline constexpr QLatin1String updateAvailable("update-available");
// Sent to the pill when a launch asks for a dictation action: {"action": "start"}, with the
// action's name from DictationAction.h.
inline constexpr QLatin1String dictationAction("dictation-action");

} // namespace parlora::host::event_names
