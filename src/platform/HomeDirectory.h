#pragma once

#include <QString>

#include <optional>

namespace parlora::platform {

// The user's home directory: $HOME, else the account's entry in the user database.
std::optional<QString> homeDirectory();

} // namespace parlora::platform
