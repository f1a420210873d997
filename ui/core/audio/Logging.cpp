/*
 * Defines the audio log category, by default enabled for fatal messages only.
 */
#include "ui/core/audio/Logging.h"

Q_LOGGING_CATEGORY(lcAudio, "parlora.audio", QtFatalMsg)
