#include "src/app/WindowEventHandler.h"

#include "src/host/windows/WindowLabels.h"

#include <QEvent>
#include <QWindow>

namespace parlora::app {

void WindowEventHandler::attach(QWindow &window)
{
    window.installEventFilter(this);
}

bool WindowEventHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close || watched->objectName() != host::mainWindowLabel)
        return false;
    // Ignored, so that neither Qt nor the window manager goes on to close it.
    event->ignore();
    static_cast<QWindow *>(watched)->hide();
    return true;
}

} // namespace parlora::app
