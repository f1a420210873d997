/*
 * Defines the shortcuts log category, silent below fatal until logging rules enable it.
 */
#include "src/host/shortcuts/Logging.h"

Q_LOGGING_CATEGORY(lcShortcuts, "parlora.shortcuts", QtFatalMsg)
