#pragma once

#include <QString>

namespace parlora::host {

// Every host operation a page can call besides the native commands; each is checked against the
// permission table before it runs.
enum class HostOperation {
    EventListen,
    EventStopListening,
    EventEmitToAll,
    EventEmitTo,
    WindowScaleFactor,
    WindowOuterSize,
    MonitorPrimary,
    ClipboardWriteText,
    LoginItemsStatus,
    LoginItemsEnable,
    LoginItemsDisable,
    ShortcutRegister,
    ShortcutUnregister,
    ShortcutIsRegistered,
    WindowShow,
    WindowHide,
    WindowSetPosition,
};

// The operation's name in error texts and logs, e.g. "window.show".
QString operationName(HostOperation operation);

} // namespace parlora::host
