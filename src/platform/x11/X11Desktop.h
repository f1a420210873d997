#pragma once

#include "src/platform/Desktop.h"

namespace parlora::platform {

// An X11 session: the X grab for global keys, XTest for the paste keys, Qt's clipboard (or the
// primary selection for the apps that paste only that).
std::unique_ptr<Desktop> createX11Desktop();

} // namespace parlora::platform
