#pragma once

#include <QString>

namespace parlora::host {

// Where the running copy of the program identified by `applicationId` listens for later
// launches: "/tmp/" + the identifier with "-" and "." turned into "_" + "_si.sock".
QString instanceSocketPath(const QString &applicationId);

// The lock file beside the instance socket at `socketPath` that the running copy holds.
QString instanceLockPath(const QString &socketPath);

} // namespace parlora::host
