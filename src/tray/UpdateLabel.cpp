#include "src/tray/UpdateLabel.h"

#include "src/tray/Logging.h"
#include "src/tray/UpdateItem.h"

#include <QMetaObject>
#include <QThread>

namespace parlora::tray {

void setUpdateLabel(const host::StateRegistry &state, const QString &text)
{
    const auto item = state.get<UpdateItem>();
    if (!item)
        return;
    QAction *action = item->action.data();
    if (!action)
        return;
    qCInfo(lcTray) << "update item:" << text;
    // A blocking hand-off to the thread we are on would wait for ourselves for ever.
    if (action->thread() == QThread::currentThread()) {
        action->setText(text);
        return;
    }
    QMetaObject::invokeMethod(
        action, [action, text] { action->setText(text); }, Qt::BlockingQueuedConnection);
}

} // namespace parlora::tray
