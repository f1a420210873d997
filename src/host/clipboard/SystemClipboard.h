#pragma once

#include "src/host/clipboard/Clipboard.h"
#include "src/platform/Desktop.h"

namespace parlora::host {

// The clipboard other apps paste from, in the desktop session the program runs in.
class SystemClipboard final : public Clipboard
{
public:
    // `desktop` must outlive this object.
    explicit SystemClipboard(const platform::Desktop &desktop) : m_desktop(desktop) { }

    Result<Done, QString> writeText(const QString &text) override;

private:
    const platform::Desktop &m_desktop;
};

} // namespace parlora::host
