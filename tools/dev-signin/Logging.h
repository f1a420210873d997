#pragma once

#include <QLoggingCategory>

// Off unless enabled, e.g. QT_LOGGING_RULES="parlora.*=true". Never log the password or token.
Q_DECLARE_LOGGING_CATEGORY(lcDevSignIn)
