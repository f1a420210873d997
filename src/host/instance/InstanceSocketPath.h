#pragma once

#include <QString>

namespace parlora::host {

// Where this user's running copy of the program identified by `applicationId` listens for later
// launches: in $XDG_RUNTIME_DIR when that is a folder of ours that only we may enter (and short
// enough for a socket's address), else in /tmp; named after the identifier with "-" and "."
// turned into "_", then "_si.sock", or in /tmp "_si-<uid>.sock", since every user shares it.
QString instanceSocketPath(const QString &applicationId);

// The lock file beside the instance socket at `socketPath` that the running copy holds.
QString instanceLockPath(const QString &socketPath);

} // namespace parlora::host
