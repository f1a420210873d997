#include "src/updater/install/BundleInstall.h"

#include "src/updater/install/BundleArchive.h"
#include "src/updater/install/Logging.h"
#include "src/updater/install/Staging.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parlora::updater {
namespace {

bool isPermission(int error)
{
    return error == EACCES || error == EPERM;
}

bool exists(const QByteArray &path)
{
    struct stat info {
    };
    return ::lstat(path.constData(), &info) == 0;
}

int renamed(const QByteArray &from, const QByteArray &to)
{
    return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// The old bundle to the old-bundle folder, then the new one into place: 0 or the errno that
// stopped it, with the old bundle put back when only the second rename failed.
int moveInstead(const Staging &staging, const QByteArray &bundle)
{
    if (const int failure = renamed(bundle, staging.oldBundle()))
        return failure;
    const int failure = renamed(staging.newBundle(), bundle);
    if (failure)
        renamed(staging.oldBundle(), bundle);
    return failure;
}

// A name beside the bundle for the administrator step's own folder, which nobody else can have
// made, since nobody but root may write there.
QByteArray workFolderBeside(const QByteArray &bundle)
{
    const QByteArray folder = parentFolder(bundle);
    return folder + (folder.endsWith('/') ? "" : "/") + ".parlora-update-"
        + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

Result<Done, QString> swapAsAdministrator(const Staging &staging, const QByteArray &bundle,
    const QByteArray &helperSha256, const QByteArray &work, const InstallSteps &steps)
{
    qCDebug(lcUpdater) << "app installation needs admin privileges";
    if (helperSha256.isEmpty())
        return err(QStringLiteral("the update has no %1").arg(QLatin1String(platform::swapHelperName)));
    // The helper of the package just verified: the running bundle may be older than the helper.
    const auto command = platform::adminSwapCommand({ .helper = staging.newBundle() + '/' + platform::swapHelperName,
        .helperSha256 = helperSha256,
        .newBundle = staging.newBundle(),
        .bundle = bundle,
        .work = work,
        .caller = ::getuid() });
    Result<Done, QString> outcome
        = command ? steps.asAdministrator(*command, steps.cancelled) : err(QStringLiteral("a path is not UTF-8 text"));
    if (!outcome)
        qCCritical(lcUpdater).noquote()
            << QStringLiteral("failed to move the new app into place: %1").arg(outcome.error());
    return outcome;
}

// Where the old bundle was left when it is neither at the bundle path nor put back there: under
// its previous-version name beside the bundle or in the home folder, else in the old-bundle
// folder, which then stays. Nothing when the bundle path holds a bundle or there is no old one.
QByteArray preserveOldBundle(Staging &staging, const QByteArray &bundle)
{
    if (exists(bundle) || !exists(staging.oldBundle()))
        return {};
    const QByteArray folder = parentFolder(bundle);
    const QByteArray name = bundle.mid(bundle.lastIndexOf('/') + 1) + " (previous version)";
    const QByteArray home = qgetenv("HOME");
    for (const QByteArray &place : { folder, home }) {
        if (place.isEmpty())
            continue;
        QByteArray kept = place + (place.endsWith('/') ? "" : "/") + name;
        if (!exists(kept) && renamed(staging.oldBundle(), kept) == 0)
            return kept;
    }
    staging.keepOldBundle();
    return staging.oldBundle();
}

Result<Done, QString> putInPlace(
    Staging &staging, const QByteArray &bundle, const QByteArray &helperSha256, const InstallSteps &steps)
{
    int failure = steps.exchange(staging.newBundle(), bundle);
    if (!failure)
        return Done {};
    if (!isPermission(failure)) {
        qCDebug(lcUpdater).noquote()
            << QStringLiteral("cannot swap the app bundles (%1), moving them instead").arg(systemError(failure));
        failure = moveInstead(staging, bundle);
        if (!failure)
            return Done {};
    }
    QString text = systemError(failure);
    if (isPermission(failure)) {
        const QByteArray work = workFolderBeside(bundle);
        if (swapAsAdministrator(staging, bundle, helperSha256, work, steps))
            return Done {};
        // Root keeps its folder only when it holds the old bundle it could not put back.
        if (!exists(bundle) && exists(work))
            return err(
                QStringLiteral("failed to install the update and to restore the previous app, which was left at %1")
                    .arg(QFile::decodeName(work + "/old")));
        text = QStringLiteral("Failed to move the new app into place");
    }
    if (const QByteArray left = preserveOldBundle(staging, bundle); !left.isEmpty())
        text = QStringLiteral("failed to install the update and to restore the previous app, which was left at %1")
                   .arg(QFile::decodeName(left));
    return err(text);
}

} // namespace

Result<Done, QString> installBundle(const QString &bundlePath, const QByteArray &package, const InstallSteps &steps)
{
    const QByteArray bundle = QFile::encodeName(bundlePath);
    struct stat info {
    };
    if (::lstat(bundle.constData(), &info) != 0)
        return err(systemError(errno));
    auto staging = Staging::make(bundle, info.st_dev);
    if (!staging)
        return err(std::move(staging).error());
    Staging &folders = *staging.value();
    const QString cancelled = QStringLiteral("the installation was cancelled");
    if (steps.cancelled())
        return err(cancelled);
    auto unpacked = unpackBundle(package, folders.newBundle());
    if (!unpacked)
        return err(std::move(unpacked).error());
    if (::chmod(folders.newBundle().constData(), 0755) != 0)
        return err(systemError(errno));
    if (steps.cancelled())
        return err(cancelled);
    auto placed = putInPlace(folders, bundle, unpacked.value().helperSha256, steps);
    if (placed) {
        // A new modification time, as a finished installation leaves; whether it works does not matter.
        ::utimensat(AT_FDCWD, bundle.constData(), nullptr, 0);
    }
    return placed;
}

} // namespace parlora::updater
