/*
 * Defines the tool's log category, by default enabled for fatal messages only.
 */
#include "tools/dev-signin/Logging.h"

Q_LOGGING_CATEGORY(lcDevSignIn, "parlora.devsignin", QtFatalMsg)
