/*
 * Defines the lcX11 category; by default only its fatal messages are enabled.
 */
#include "src/platform/x11/Logging.h"

Q_LOGGING_CATEGORY(lcX11, "parlora.x11", QtFatalMsg)
