#pragma once

#include <QLoggingCategory>

// Off unless enabled, e.g. QT_LOGGING_RULES="parlora.*=true". Never log headers or bodies: they
// carry the bearer token and passwords.
Q_DECLARE_LOGGING_CATEGORY(lcService)
