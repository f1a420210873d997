/*
 * Restores a window step by step, then reads its state back before asking for focus.
 */
#include "src/tray/ShowMain.h"

#include <QWindow>

namespace parlora::tray {

void showMain(QWindow *window)
{
    if (!window)
        return;
    // Clears only the minimised bit, so a maximised window comes back maximised.
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    if (window->isVisible() && !(window->windowStates() & Qt::WindowMinimized)) {
        window->raise();
        window->requestActivate();
    }
}

} // namespace parlora::tray
