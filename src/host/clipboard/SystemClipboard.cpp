#include "src/host/clipboard/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace parlora::host {

Result<Done, QString> SystemClipboard::writeText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return err(QStringLiteral("The clipboard is not available"));
    clipboard->setText(text);
    return Done {};
}

} // namespace parlora::host
