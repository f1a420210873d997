#pragma once

#include <QString>

namespace parlora::host {

// Where the running copy of the program identified by `applicationId` listens for later
// launches: "/tmp/" + the identifier with "-" and "." turned into "_" + "_si.sock".
QString instanceSocketPath(const QString &applicationId);

} // namespace parlora::host
