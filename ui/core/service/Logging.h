#pragma once

#include "base/LogCategory.h"

// Never log headers or bodies: they carry the bearer token and passwords.
PARLORA_LOG_CATEGORY(lcService, "service")
