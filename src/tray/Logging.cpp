/*
 * Defines the tray's log category, silent below fatal unless logging rules enable it.
 */
#include "src/tray/Logging.h"

Q_LOGGING_CATEGORY(lcTray, "parlora.tray", QtFatalMsg)
