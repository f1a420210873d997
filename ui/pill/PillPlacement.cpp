/*
 * Computes the pill's top-left corner from the monitor's bounds, rounding halves up.
 */
#include "ui/pill/PillPlacement.h"

#include <cmath>

namespace parlora {

QPoint pillPosition(const Monitor &monitor, QSize pillOuterSize)
{
    // At scale 1.5 the margin is 120 physical pixels.
    const int margin = int(std::floor(80 * monitor.scaleFactor + 0.5));
    // A 301 pixel pill on a 1920 pixel monitor: 809.5 becomes 810.
    const int x = monitor.bounds.x() + int(std::floor((monitor.bounds.width() - pillOuterSize.width()) / 2.0 + 0.5));
    const int y = monitor.bounds.y() + monitor.bounds.height() - pillOuterSize.height() - margin;
    return { x, y };
}

} // namespace parlora
