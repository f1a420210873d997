#pragma once

#include "ui/core/service/ServiceClient.h"
#include "ui/main/OptimisticSwitch.h"

namespace parlora {

// "Save recordings", a setting at the service that two screens switch: sends the choice, and hands
// a failure to `failed`, the screen's rule for a failed service call.
OptimisticSwitch::Send sendSaveRecordings(ServiceClient client, std::function<void(const ApiError &)> failed);

} // namespace parlora
