#pragma once

#include <QLoggingCategory>

// Off unless enabled, e.g. QT_LOGGING_RULES="parlora.*=true". Never log command arguments or
// event payloads: they may carry dictated text.
Q_DECLARE_LOGGING_CATEGORY(lcBridge)
