#pragma once

class QWindow;

namespace parlora::tray {

// show_main: un-minimises, shows and focuses the main window, raising it in front of the other
// applications; the focus is asked for only once the window is visible and not minimised. Does
// nothing without a window; ignores every step's failure. On the user-interface thread.
void showMain(QWindow *window);

} // namespace parlora::tray
