/*
 * Defines the recording log category, silent below fatal unless logging rules enable it.
 */
#include "ui/core/recording/Logging.h"

Q_LOGGING_CATEGORY(lcRecording, "parlora.recording", QtFatalMsg)
