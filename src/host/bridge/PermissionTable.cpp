#include "src/host/bridge/PermissionTable.h"

#include "src/host/bridge/WindowLabels.h"

namespace parlora::host {
namespace {

enum class Grantee { Nobody, BothWindows, MainWindowOnly, PillOnly };

Grantee granteeOf(HostOperation operation)
{
    switch (operation) {
    // The default set and the clipboard's write text serve both pages.
    case HostOperation::EventListen:
    case HostOperation::EventStopListening:
    case HostOperation::EventEmitToAll:
    case HostOperation::EventEmitTo:
    case HostOperation::WindowScaleFactor:
    case HostOperation::WindowOuterSize:
    case HostOperation::MonitorPrimary:
    case HostOperation::ClipboardWriteText:
        return Grantee::BothWindows;
    // The settings switch for launch at login lives in the main window.
    case HostOperation::LoginItemsStatus:
    case HostOperation::LoginItemsEnable:
    case HostOperation::LoginItemsDisable:
        return Grantee::MainWindowOnly;
    // Only the dictation controller holds shortcuts and shows, hides and places its own window.
    case HostOperation::ShortcutRegister:
    case HostOperation::ShortcutUnregister:
    case HostOperation::ShortcutIsRegistered:
    case HostOperation::WindowShow:
    case HostOperation::WindowHide:
    case HostOperation::WindowSetPosition:
        return Grantee::PillOnly;
    }
    return Grantee::Nobody;
}

} // namespace

bool isPermitted(QStringView windowLabel, HostOperation operation)
{
    const bool isMain = windowLabel == mainWindowLabel;
    const bool isPill = windowLabel == pillWindowLabel;
    switch (granteeOf(operation)) {
    case Grantee::Nobody:
        return false;
    case Grantee::BothWindows:
        return isMain || isPill;
    case Grantee::MainWindowOnly:
        return isMain;
    case Grantee::PillOnly:
        return isPill;
    }
    return false;
}

} // namespace parlora::host
