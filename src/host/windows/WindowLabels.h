#pragma once

#include <QLatin1String>

namespace parlora::host {

// The labels of the program's two windows; permissions are granted by exact label.
inline constexpr QLatin1String mainWindowLabel("main");
inline constexpr QLatin1String pillWindowLabel("pill");

} // namespace parlora::host
