#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include <sys/types.h>

namespace parlora::test {

// One member of a test package, written as given, however odd.
struct PackageEntry {
    enum class Kind { File, Folder, Symlink, Hardlink, CharDevice, Fifo };
    QByteArray path;
    Kind kind = Kind::File;
    mode_t mode = 0644;
    QByteArray content; // a file's bytes; the target of a link
};

// A gzip-compressed tar archive of `entries`, in memory.
QByteArray makePackage(const std::vector<PackageEntry> &entries);

// A bundle package under `top`: the marker file, an executable `parlora` printing `version`, a
// nested folder with a private file, a relative symbolic link, a file anyone may write and the
// swap helper.
QByteArray bundlePackage(const QByteArray &top, const QByteArray &version);

// Fills `folder` (made when missing) like an unpacked bundle of `version`, without the helper.
void makeBundleFolder(const QString &folder, const QByteArray &version);

// The file `relative` below `folder`, or empty when it cannot be read.
QByteArray contentOf(const QString &folder, const QString &relative);

// The names in `folder`, sorted, dot files included.
QStringList namesIn(const QString &folder);

} // namespace parlora::test
