/*
 * Defines the windows log category, silent below fatal until logging rules enable it.
 */
#include "src/host/windows/Logging.h"

Q_LOGGING_CATEGORY(lcWindows, "parlora.windows", QtFatalMsg)
