#pragma once

#include "base/LogCategory.h"

// Never log the password or token.
PARLORA_LOG_CATEGORY(lcDevSignIn, "devsignin")
