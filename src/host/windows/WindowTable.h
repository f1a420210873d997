#pragma once

#include <QSize>
#include <QString>

#include <vector>

namespace parlora::host {

// One window of the program, created at start-up with these properties and kept for the whole
// process. Sizes are logical pixels.
struct WindowDefinition {
    QString label;
    QString page; // request path of its page in the asset set
    QString title;
    QSize innerSize;
    bool visibleAtStart = true;
    bool focusable = true; // takes the keyboard focus at all, and so at creation when visible
    bool decorated = true;
    bool transparent = false;
    bool resizable = true;
    bool alwaysOnTop = false;
    bool inTaskbar = true;
    // Left unmanaged by the window manager (a tooltip), for a window that must never take the
    // focus where the window manager would give it anyway.
    bool unmanaged = false;
};

// The program's windows in the order they are created: `main`, then `pill`.
const std::vector<WindowDefinition> &windowTable();

// The Qt window flags that give a definition its decorations, stacking and focus behaviour.
Qt::WindowFlags windowFlags(const WindowDefinition &definition);

} // namespace parlora::host
