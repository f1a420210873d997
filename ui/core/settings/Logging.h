#pragma once

#include <QLoggingCategory>

// Off unless enabled, e.g. QT_LOGGING_RULES="parlora.*=true". Never log values: one is the token.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
