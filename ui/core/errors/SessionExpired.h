#pragma once

#include <QString>

namespace parlora {

// Emitted by a window whose service call was refused as unauthorized: the main window, the only
// one that removes the stored token, signs out before it comes forward.
inline const QString sessionExpiredEvent = QStringLiteral("parlora://session-expired");

} // namespace parlora
