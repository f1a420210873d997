/*
 * Declares the log category that the kept-clip sources share.
 */
#pragma once

#include "base/LogCategory.h"

PARLORA_LOG_CATEGORY(lcKeptClips, "keptclips")
