#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace parlora::updater {

// What unpacking learnt of the package on the way.
struct UnpackedBundle {
    // Hex SHA-256 of the swap helper's bytes as the package holds them; empty without one.
    QByteArray helperSha256;
};

// Unpacks a gzip-compressed tar package, straight from memory, into the existing folder
// `newBundle`: the contents of its top-level folder, with their types, modes and contents. Entries
// that would land outside that folder (".." steps, absolute paths, paths through a symbolic link
// the package made, hard links to outside) and device nodes, FIFOs and sockets are skipped and
// logged; any other failure ends the unpacking with its text.
Result<UnpackedBundle, QString> unpackBundle(const QByteArray &package, const QByteArray &newBundle);

} // namespace parlora::updater
