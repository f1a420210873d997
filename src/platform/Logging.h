/*
 * Declares the log categories for appearance and launch-at-login messages.
 */
#pragma once

#include "base/LogCategory.h"

PARLORA_LOG_CATEGORY(lcAppearance, "appearance")
PARLORA_LOG_CATEGORY(lcLogin, "login")
