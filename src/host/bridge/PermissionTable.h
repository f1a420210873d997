#pragma once

#include "src/host/bridge/HostOperation.h"

#include <QStringView>

namespace parlora::host {

// Whether the page of the window labelled `windowLabel` may call `operation`. Grants go by exact
// label to the program's own two windows; everything not granted is refused, and an unknown label
// is granted nothing. The native commands are not checked here: every window may call them.
bool isPermitted(QStringView windowLabel, HostOperation operation);

} // namespace parlora::host
