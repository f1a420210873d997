/*
 * Builds bundle packages in memory and unpacked bundles on disk, and reads back what an
 * installation left behind. Each package entry goes through libarchive, which compresses the tar
 * stream and hands it block by block to a callback that appends it to a byte array. The standard
 * bundle package is one fixed list of such entries, while the unpacked bundle is written straight
 * to its folder. Problems are reported as GoogleTest failures, so the builders belong inside a
 * running test.
 */
#include "tests/integration/updater/Package.h"

#include "base/BuildConfig.h"

#include <QDir>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <memory>

#include <sys/sysmacros.h>

namespace parlora::test {
namespace {

// The buffer is the QByteArray given to archive_write_open. Returning the full size tells
// libarchive that the whole block was taken.
la_ssize_t appendTo(archive *, void *buffer, const void *bytes, size_t size)
{
    static_cast<QByteArray *>(buffer)->append(static_cast<const char *>(bytes), static_cast<qsizetype>(size));
    return static_cast<la_ssize_t>(size);
}

// A hard link is typed as a regular file; the link target set in makePackage is what makes it a
// link.
mode_t typeOf(PackageEntry::Kind kind)
{
    switch (kind) {
    case PackageEntry::Kind::Folder:
        return AE_IFDIR;
    case PackageEntry::Kind::Symlink:
        return AE_IFLNK;
    case PackageEntry::Kind::CharDevice:
        return AE_IFCHR;
    case PackageEntry::Kind::Fifo:
        return AE_IFIFO;
    case PackageEntry::Kind::File:
    case PackageEntry::Kind::Hardlink:
        break;
    }
    return AE_IFREG;
}

// An unreadable file and an empty one give the same result.
QByteArray readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QByteArray makePackage(const std::vector<PackageEntry> &entries)
{
    // Declared before the writer and so destroyed after it, because closing or freeing the writer
    // can still append to this buffer.
    QByteArray package;
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    archive_write_set_format_pax_restricted(writer.get());
    archive_write_add_filter_gzip(writer.get());
    // Unpadded, so that cutting the package cuts the compressed stream.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    archive_write_open(writer.get(), &package, nullptr, appendTo, nullptr);
    for (const PackageEntry &e : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(entry.get(), e.path.constData());
        archive_entry_set_filetype(entry.get(), typeOf(e.kind));
        archive_entry_set_perm(entry.get(), e.mode);
        if (e.kind == PackageEntry::Kind::Symlink)
            archive_entry_set_symlink(entry.get(), e.content.constData());
        if (e.kind == PackageEntry::Kind::Hardlink)
            archive_entry_set_hardlink(entry.get(), e.content.constData());
        if (e.kind == PackageEntry::Kind::CharDevice)
            archive_entry_set_rdev(entry.get(), makedev(1, 3));
        // The tar header precedes the data and states its length, so the size must be set before
        // the header is written.
        if (e.kind == PackageEntry::Kind::File)
            archive_entry_set_size(entry.get(), e.content.size());
        // EXPECT, since ASSERT cannot be used in a function that returns a value; the remaining
        // entries are still written.
        EXPECT_EQ(archive_write_header(writer.get(), entry.get()), ARCHIVE_OK) << archive_error_string(writer.get());
        if (e.kind == PackageEntry::Kind::File)
            archive_write_data(writer.get(), e.content.constData(), static_cast<size_t>(e.content.size()));
    }
    // Closing writes the end of the archive and of the gzip stream, so the package is complete
    // only after this.
    EXPECT_EQ(archive_write_close(writer.get()), ARCHIVE_OK);
    return package;
}

QByteArray bundlePackage(const QByteArray &top, const QByteArray &version)
{
    using Kind = PackageEntry::Kind;
    // The link target is relative to the link's own folder, so it still resolves after the bundle
    // is moved or renamed.
    return makePackage({
        { top + '/', Kind::Folder, 0755, {} },
        { top + '/' + build::bundleMarker, Kind::File, 0644, "bundle " + version },
        { top + "/parlora", Kind::File, 0755, "#!/bin/sh\necho " + version + "\n" },
        { top + "/lib/", Kind::Folder, 0750, {} },
        { top + "/lib/private", Kind::File, 0600, "private " + version },
        { top + "/current", Kind::Symlink, 0777, "lib/private" },
        { top + "/notes", Kind::File, 0666, "shared " + version },
        { top + "/parlora-swap", Kind::File, 0755, readWhole(PARLORA_SWAP_HELPER) },
    });
}

// For 0.2.0 this also makes only-in-0.2.0, a name that bundlePackage never writes, so a test can
// tell a replaced folder from a merged one.
void makeBundleFolder(const QString &folder, const QByteArray &version)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    QDir bundle(folder);
    for (const auto &[name, content] : { std::pair { QString::fromUtf8(build::bundleMarker), "bundle " + version },
             std::pair { QStringLiteral("parlora"), "#!/bin/sh\necho " + version + "\n" },
             std::pair { QString::fromUtf8("only-in-" + version), version } }) {
        QFile file(bundle.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
}

QByteArray contentOf(const QString &folder, const QString &relative)
{
    return readWhole(QDir(folder).filePath(relative));
}

// QDir::System adds broken links, pipes and devices, which QDir otherwise leaves out, so leftovers
// of these kinds show too.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace parlora::test
