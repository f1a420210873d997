/*
 * Defines the instance log category, silent below fatal until logging rules enable it.
 */
#include "src/host/instance/Logging.h"

Q_LOGGING_CATEGORY(lcInstance, "parlora.instance", QtFatalMsg)
