/*
 * Defines the bridge's log category, silent below fatal unless logging rules enable it.
 */
#include "src/host/bridge/Logging.h"

Q_LOGGING_CATEGORY(lcBridge, "parlora.bridge", QtFatalMsg)
