#pragma once

#include <QString>

namespace parlora {

// What a kept clip stores of the account that recorded it: a one-way digest of the session's
// token, which the service hands out per sign-in and which no later sign-in shares. The token
// itself never reaches the disk beside the clip.
QString accountKey(const QString &token);

} // namespace parlora
