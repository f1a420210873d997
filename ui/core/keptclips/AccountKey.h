#pragma once

#include <QString>

#include <optional>

namespace parlora {

// What a kept clip stores of the account that recorded it: a one-way digest of the session's
// token, which the service hands out per sign-in and which no later sign-in shares. The token
// itself never reaches the disk beside the clip.
QString accountKey(const QString &token);

// Whether `account` is the session of the token stored now: a clip is kept only for a session
// that is still signed in, as a sign-out has already emptied the folder.
bool stillSignedIn(const std::optional<QString> &storedToken, const QString &account);

} // namespace parlora
