#pragma once

#include "base/LogCategory.h"

// Never log values: one is the token.
PARLORA_LOG_CATEGORY(lcSettings, "settings")
