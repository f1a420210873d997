/*
 * Defines the login log category, silent below fatal until logging rules enable it.
 */
#include "src/host/login/Logging.h"

Q_LOGGING_CATEGORY(lcLogin, "parlora.login", QtFatalMsg)
