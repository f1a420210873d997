/*
 * Defines the service log category, silent below fatal unless logging rules enable it.
 */
#include "ui/core/service/Logging.h"

Q_LOGGING_CATEGORY(lcService, "parlora.service", QtFatalMsg)
