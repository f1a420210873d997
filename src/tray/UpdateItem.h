#pragma once

#include <QAction>
#include <QPointer>

namespace parlora::tray {

// Host state: the tray menu's update item, through which set_update_label changes its text.
// Registered once, when the tray is built; read-only afterwards.
struct UpdateItem {
    QPointer<QAction> action;
};

} // namespace parlora::tray
