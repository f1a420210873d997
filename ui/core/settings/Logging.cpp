/*
 * Defines the settings log category; its fatal threshold keeps warnings disabled unless logging
 * rules enable them.
 */
#include "ui/core/settings/Logging.h"

Q_LOGGING_CATEGORY(lcSettings, "parlora.settings", QtFatalMsg)
