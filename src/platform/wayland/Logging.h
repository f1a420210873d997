/*
 * Names the log category that the Wayland code reports under.
 */
#pragma once

#include "base/LogCategory.h"

PARLORA_LOG_CATEGORY(lcWayland, "wayland")
