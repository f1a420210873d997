#pragma once

#include "base/LogCategory.h"

// Never log command arguments or event payloads: they may carry dictated text.
PARLORA_LOG_CATEGORY(lcBridge, "bridge")
