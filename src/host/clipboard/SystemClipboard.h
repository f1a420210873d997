#pragma once

#include "src/host/clipboard/Clipboard.h"

namespace parlora::host {

// The desktop's clipboard through Qt, on the user-interface thread; in a Wayland session through
// wl-clipboard, which answers at once.
class SystemClipboard final : public Clipboard
{
public:
    Result<Done, QString> writeText(const QString &text) override;
};

} // namespace parlora::host
