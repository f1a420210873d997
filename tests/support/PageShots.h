#pragma once

#include "base/Result.h"

#include <QQuickItem>
#include <QString>

#include <functional>
#include <vector>

namespace parlora::test {

// One look of a page, and how to bring the page to it from the state before.
struct PageState {
    QString name;
    std::function<Result<Done, QString>(QQuickItem &root)> enter;
};

// The looks of one window's page, in the order shot; made afresh for each appearance.
struct ShotSet {
    QString window;
    std::vector<PageState> states;
};

// The main window: the sign-in card in its states, the signed-in view on each tab, the history
// list, the privacy settings page and the three documents.
ShotSet mainShots();

} // namespace parlora::test
