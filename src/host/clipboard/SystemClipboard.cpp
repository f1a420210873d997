#include "src/host/clipboard/SystemClipboard.h"

#include "src/paste/WaylandAppClip.h"
#include "src/platform/DesktopSession.h"

#include <QClipboard>
#include <QGuiApplication>

namespace parlora::host {

Result<Done, QString> SystemClipboard::writeText(const QString &text)
{
    // Wayland apps see what our XWayland windows copy only while one of them has the focus, and
    // the pill never takes it.
    if (platform::waylandSession())
        return paste::WaylandAppClip().writeText(text);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return err(QStringLiteral("The clipboard is not available"));
    clipboard->setText(text);
    return Done {};
}

} // namespace parlora::host
