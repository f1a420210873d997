#pragma once

#include <QLoggingCategory>

// Declares a module's logging category "parlora.<module>" in its one Logging.h. Every category is
// off unless enabled, e.g. QT_LOGGING_RULES="parlora.*=true".
#define PARLORA_LOG_CATEGORY(function, module)                                                                         \
    inline const QLoggingCategory &function()                                                                          \
    {                                                                                                                  \
        static const QLoggingCategory category("parlora." module, QtFatalMsg);                                         \
        return category;                                                                                               \
    }
