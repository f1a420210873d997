#pragma once

#include <QLoggingCategory>

// Off unless enabled, e.g. QT_LOGGING_RULES="parlora.*=true".
Q_DECLARE_LOGGING_CATEGORY(lcPill)
