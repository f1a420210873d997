#pragma once

#include <QLoggingCategory>

// Off unless enabled, e.g. QT_LOGGING_RULES="parlora.audio=true".
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
