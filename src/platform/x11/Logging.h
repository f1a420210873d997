/*
 * Declares the logging category that the X11 sources share for diagnostics.
 */
#pragma once

#include "base/LogCategory.h"

PARLORA_LOG_CATEGORY(lcX11, "x11")
