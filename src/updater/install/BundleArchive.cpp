#include "src/updater/install/BundleArchive.h"

#include "src/platform/AdminSwap.h"
#include "src/platform/PrivateDirectory.h"
#include "src/updater/install/EntryPath.h"
#include "src/updater/install/Logging.h"

#include <QCryptographicHash>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>
#include <string_view>

#include <sys/stat.h>

namespace parlora::updater {
namespace {

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using Writer = std::unique_ptr<archive, decltype(&archive_write_free)>;

// Our own checks come first; libarchive's stop the same entries again, should ours miss one (with
// UNLINK, a symbolic link on the way is removed rather than followed).
constexpr int extractFlags = ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_UNLINK | ARCHIVE_EXTRACT_SECURE_NODOTDOT
    | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS;

QString failure(archive *a)
{
    const char *text = archive_error_string(a);
    return QStringLiteral("Failed to unpack the update: %1")
        .arg(text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error"));
}

// Whether a folder on the way to `place` (relative to the working directory) is a symbolic link
// that an earlier entry wrote.
bool passesThroughLink(const QByteArray &place)
{
    for (qsizetype slash = place.indexOf('/'); slash >= 0; slash = place.indexOf('/', slash + 1)) {
        struct stat info {
        };
        if (::lstat(place.left(slash).constData(), &info) != 0)
            return false; // not made yet, so it will be a folder of ours
        if (S_ISLNK(info.st_mode))
            return true;
    }
    return false;
}

// Why the entry must not be written, or none after setting its paths to their places in the
// bundle. The top folder's own entry is skipped without a reason: its folder already exists.
std::optional<const char *> refusal(archive_entry *entry)
{
    const char *archivePath = archive_entry_pathname(entry);
    const auto place = archivePath ? placeInBundle(archivePath) : std::nullopt;
    if (!place)
        return "it leaves the bundle folder";
    if (const char *linkTarget = archive_entry_hardlink(entry)) {
        const auto target = placeInBundle(linkTarget);
        if (!target || target->isEmpty() || passesThroughLink(*target))
            return "it is a hard link to something outside the bundle";
        archive_entry_set_hardlink(entry, target->constData());
    } else if (const mode_t type = archive_entry_filetype(entry);
               type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK) {
        return "it is a device node, FIFO or socket";
    }
    if (place->isEmpty())
        return archive_entry_filetype(entry) == AE_IFDIR ? nullptr : "it lies beside the bundle folder";
    if (passesThroughLink(*place))
        return "its path goes through a symbolic link";
    archive_entry_set_pathname(entry, place->constData());
    return std::nullopt;
}

// `hash`, when given, takes the bytes as they are copied.
Result<Done, QString> copyData(archive *reader, archive *writer, QCryptographicHash *hash)
{
    const void *block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int read = archive_read_data_block(reader, &block, &size, &offset);
        if (read == ARCHIVE_EOF)
            return Done {};
        if (read < ARCHIVE_WARN)
            return err(failure(reader));
        if (hash)
            hash->addData(QByteArrayView(static_cast<const char *>(block), static_cast<qsizetype>(size)));
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
            return err(failure(writer));
    }
}

// In the new bundle's folder as the working directory, so that every path written is relative.
Result<UnpackedBundle, QString> unpackHere(const QByteArray &package)
{
    UnpackedBundle unpacked;
    Reader reader(archive_read_new(), archive_read_free);
    Writer writer(archive_write_disk_new(), archive_write_free);
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_write_disk_set_options(writer.get(), extractFlags);
    if (archive_read_open_memory(reader.get(), package.constData(), static_cast<size_t>(package.size())) != ARCHIVE_OK)
        return err(failure(reader.get()));

    archive_entry *entry = nullptr;
    for (;;) {
        const int next = archive_read_next_header(reader.get(), &entry);
        if (next == ARCHIVE_EOF)
            break;
        if (next < ARCHIVE_WARN)
            return err(failure(reader.get()));
        const QByteArray archivePath = archive_entry_pathname(entry);
        if (const auto reason = refusal(entry)) {
            if (*reason)
                qCWarning(lcUpdater) << "not unpacking" << archivePath << "from the update:" << *reason;
            continue;
        }
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            return err(failure(writer.get()));
        // The administrator step runs only the helper whose bytes were verified here.
        const bool helper = std::string_view(archive_entry_pathname(entry)) == platform::swapHelperName
            && archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (archive_entry_size(entry) > 0)
            if (auto copied = copyData(reader.get(), writer.get(), helper ? &hash : nullptr); !copied)
                return err(std::move(copied).error());
        if (helper)
            unpacked.helperSha256 = hash.result().toHex();
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            return err(failure(writer.get()));
    }
    // Folders get their recorded modes only now, once nothing more is written into them.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return err(failure(writer.get()));
    return unpacked;
}

} // namespace

Result<UnpackedBundle, QString> unpackBundle(const QByteArray &package, const QByteArray &newBundle)
{
    std::optional<UnpackedBundle> unpacked;
    auto ran = platform::runInDirectory(newBundle, [&]() -> Result<Done, QString> {
        auto result = unpackHere(package);
        if (!result)
            return err(std::move(result).error());
        unpacked = std::move(result).value();
        return Done {};
    });
    if (!ran)
        return err(std::move(ran).error());
    return std::move(*unpacked);
}

} // namespace parlora::updater
