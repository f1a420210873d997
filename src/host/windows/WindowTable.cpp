#include "src/host/windows/WindowTable.h"

#include "base/BuildConfig.h"
#include "src/host/windows/WindowLabels.h"

namespace parlora::host {

const std::vector<WindowDefinition> &windowTable()
{
    static const std::vector<WindowDefinition> table {
        WindowDefinition {
            .label = mainWindowLabel,
            .page = QStringLiteral("index.qml"),
            .title = QString::fromUtf8(build::productName),
            .innerSize = QSize(420, 720),
        },
        // The dictation capsule: shown by its controller over whatever the user works in, so it
        // must never take the keyboard focus from it.
        WindowDefinition {
            .label = pillWindowLabel,
            .page = QStringLiteral("pill.qml"),
            .title = QString::fromUtf8(build::productName),
            .innerSize = QSize(240, 56),
            .visibleAtStart = false,
            .focusable = false,
            .decorated = false,
            .transparent = true,
            .resizable = false,
            .alwaysOnTop = true,
            .inTaskbar = false,
        },
    };
    return table;
}

Qt::WindowFlags windowFlags(const WindowDefinition &definition)
{
    // A tooltip is not managed, and gets no focus from a window manager that would otherwise give
    // it one whatever the window asks; the paste keys would then land in ours.
    if (definition.unmanaged)
        return Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    // A tool window is kept out of the taskbar by the window manager.
    Qt::WindowFlags flags = definition.inTaskbar ? Qt::Window : Qt::Tool;
    if (!definition.decorated)
        flags |= Qt::FramelessWindowHint;
    if (definition.alwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (!definition.focusable)
        flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

} // namespace parlora::host
