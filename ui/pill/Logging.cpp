/*
 * Defines the pill's logging category, whose default threshold lets only fatal messages through.
 */
#include "ui/pill/Logging.h"

Q_LOGGING_CATEGORY(lcPill, "parlora.pill", QtFatalMsg)
