/*
 * Defines the app's log category, quiet by default below fatal messages.
 */
#include "src/app/Logging.h"

Q_LOGGING_CATEGORY(lcApp, "parlora.app", QtFatalMsg)
