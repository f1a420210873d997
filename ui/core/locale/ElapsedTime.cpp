/*
 * Divides by 60 and pads the remainder, so 754 gives 12 and 34, "12:34"; hours are not split off,
 * and 3600 gives "60:00".
 */
#include "ui/core/locale/ElapsedTime.h"

namespace parlora {

QString formatElapsed(qint64 seconds)
{
    return QString::number(seconds / 60) + u':' + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace parlora
