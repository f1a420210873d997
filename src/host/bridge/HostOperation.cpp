/*
 * Maps a host operation to the dotted text that stands for it in messages. One switch does the
 * work and keeps no state, so calls need no order and may come from any thread.
 */
#include "src/host/bridge/HostOperation.h"

namespace parlora::host {

QString operationName(HostOperation operation)
{
    // There is no default label, so a compiler that checks enum switches can point out an
    // operation added without a name.
    switch (operation) {
    case HostOperation::EventListen:
        return QStringLiteral("event.listen");
    case HostOperation::EventStopListening:
        return QStringLiteral("event.unlisten");
    case HostOperation::EventEmitToAll:
        return QStringLiteral("event.emit");
    case HostOperation::EventEmitTo:
        return QStringLiteral("event.emit_to");
    case HostOperation::WindowScaleFactor:
        return QStringLiteral("window.scale_factor");
    case HostOperation::WindowOuterSize:
        return QStringLiteral("window.outer_size");
    case HostOperation::MonitorPrimary:
        return QStringLiteral("window.primary_monitor");
    case HostOperation::ClipboardWriteText:
        return QStringLiteral("clipboard.write_text");
    // The texts do not always follow the enumerators: the login item operations read "autostart.",
    // so search logs for the text returned here.
    case HostOperation::LoginItemsStatus:
        return QStringLiteral("autostart.is_enabled");
    case HostOperation::LoginItemsEnable:
        return QStringLiteral("autostart.enable");
    case HostOperation::LoginItemsDisable:
        return QStringLiteral("autostart.disable");
    case HostOperation::ShortcutRegister:
        return QStringLiteral("global_shortcut.register");
    case HostOperation::ShortcutUnregister:
        return QStringLiteral("global_shortcut.unregister");
    case HostOperation::ShortcutIsRegistered:
        return QStringLiteral("global_shortcut.is_registered");
    case HostOperation::WindowShow:
        return QStringLiteral("window.show");
    case HostOperation::WindowHide:
        return QStringLiteral("window.hide");
    case HostOperation::WindowSetPosition:
        return QStringLiteral("window.set_position");
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    return QStringLiteral("unknown");
}

} // namespace parlora::host
