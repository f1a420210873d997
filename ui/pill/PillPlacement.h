#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace parlora {

// A monitor's bounds in physical pixels and its scale factor.
struct Monitor {
    QRect bounds;
    double scaleFactor = 1.0;
};

// Where the pill goes, in physical pixels: centred on the monitor, its bottom edge 80 logical
// pixels above the monitor's bottom edge (full bounds, not the work area).
QPoint pillPosition(const Monitor &monitor, QSize pillOuterSize);

} // namespace parlora
