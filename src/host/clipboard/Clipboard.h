#pragma once

#include "base/Result.h"

#include <QString>

namespace parlora::host {

// The system clipboard, used on the user-interface thread.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    virtual Result<Done, QString> writeText(const QString &text) = 0;
};

} // namespace parlora::host
