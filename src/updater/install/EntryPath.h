#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace parlora::updater {

// Where a package entry goes inside the new bundle: its archive path without the top-level folder,
// as clean relative components joined by '/'. Empty for the top folder itself (or anything beside
// it); none when the path is absolute, steps up with "..", or holds a NUL byte, so that nothing
// outside the new bundle can be named.
std::optional<QByteArray> placeInBundle(QByteArrayView archivePath);

} // namespace parlora::updater
