/*
 * Prepares and clears the folders an installation works in. Staging::make looks for a place on the
 * bundle's device, creates the old and new folders there and hands both to a Staging object, whose
 * destructor deletes them. A failure halfway leaves no folder behind for the caller to clean up.
 */
#include "src/updater/install/Staging.h"

#include "src/updater/install/Logging.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <ftw.h>
#include <sys/stat.h>

namespace parlora::updater {
namespace {

QByteArray stagingPlace(const QByteArray &bundle, dev_t bundleDevice)
{
    // Absolute, so that the administrator's command, which runs elsewhere, names the same folders.
    const QByteArray temporary = qgetenv("TMPDIR");
    // The order is the preference, and the bundle's parent comes last as the candidate most likely
    // to share the bundle's device.
    for (const QByteArray &candidate :
        { temporary.startsWith('/') ? temporary : QByteArray("/tmp"), QByteArray("/var/tmp"), parentFolder(bundle) }) {
        struct stat info {
        };
        // stat follows a symbolic link, so a linked temporary folder is judged by the device of
        // its target.
        if (::stat(candidate.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == bundleDevice)
            return candidate;
    }
    return {};
}

Result<QByteArray, QString> makeFolder(const QByteArray &place, const char *prefix)
{
    // mkdtemp replaces the six X in this buffer with a unique ending, so `folder` holds the real
    // name afterwards. The folder is created for its owner alone.
    QByteArray folder = place + (place.endsWith('/') ? "" : "/") + prefix + "XXXXXX";
    if (!::mkdtemp(folder.data()))
        return err(QStringLiteral("cannot make a staging folder in %1: %2")
                       .arg(QString::fromLocal8Bit(place), systemError(errno)));
    return folder;
}

} // namespace

Result<std::unique_ptr<Staging>, QString> Staging::make(const QByteArray &bundle, dev_t bundleDevice)
{
    const QByteArray place = stagingPlace(bundle, bundleDevice);
    if (place.isEmpty())
        return err(QStringLiteral("temp directory is not on the same mount point as the app"));
    auto oldFolder = makeFolder(place, "parlora-update-old-");
    if (!oldFolder)
        return err(std::move(oldFolder).error());
    auto newFolder = makeFolder(place, "parlora-update-new-");
    if (!newFolder) {
        // No Staging object exists yet whose destructor would delete the first folder.
        removeTree(oldFolder.value());
        return err(std::move(newFolder).error());
    }
    return std::unique_ptr<Staging>(new Staging(std::move(oldFolder).value(), std::move(newFolder).value()));
}

Staging::Staging(QByteArray oldFolder, QByteArray newFolder)
    : m_oldFolder(std::move(oldFolder)), m_newFolder(std::move(newFolder))
{ }

Staging::~Staging()
{
    removeTree(m_newFolder);
    if (!m_keepOld)
        removeTree(m_oldFolder);
}

QByteArray parentFolder(const QByteArray &path)
{
    // "/opt/app" gives "/opt", "/app" gives "/", and a bare "app" gives ".".
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

void removeTree(const QByteArray &path)
{
    // Limits the descriptors nftw holds open, not the depth it reaches. FTW_DEPTH visits a folder
    // after its contents, so that it is empty when removed.
    constexpr int openFolders = 16;
    ::nftw(
        path.constData(),
        [](const char *entry, const struct stat *, int, FTW *) {
            if (std::remove(entry) != 0 && errno != ENOENT)
                qCWarning(lcUpdater) << "cannot remove" << entry << std::strerror(errno);
            // Zero keeps the walk going, so one entry that cannot be removed does not spare the
            // rest.
            return 0;
        },
        openFolders, FTW_DEPTH | FTW_PHYS);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace parlora::updater
