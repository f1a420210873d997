#pragma once

#include "src/host/state/StateRegistry.h"

#include <QString>

namespace parlora::tray {

// set_update_label: sets the text of the tray menu's update item; does nothing before the tray
// has registered UpdateItem. Callable from any thread: on the user-interface thread it runs at
// once, from another one the caller waits until the user-interface thread has made the change.
void setUpdateLabel(const host::StateRegistry &state, const QString &text);

} // namespace parlora::tray
