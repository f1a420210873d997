#pragma once

#include <QString>

namespace parlora {

// Whole minutes, ":", two-digit seconds: 7 -> "0:07", 600 -> "10:00".
QString formatElapsed(qint64 seconds);

} // namespace parlora
