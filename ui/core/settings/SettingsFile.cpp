/*
 * Reads, replaces and locks the JSON settings file on disk. A change is meant to run in a fixed
 * order: take a CrossProcessLock, read, move the file aside if it was broken, write, then let the
 * lock go. Failures are logged and not thrown, so callers go on with empty contents or without the
 * lock.
 */
#include "ui/core/settings/SettingsFile.h"

#include "base/WholeFile.h"
#include "ui/core/settings/Logging.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace parlora::settings_file {
namespace {

constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;
// Another process holds the lock only for a read and a write of a tiny file; one that hangs while
// holding it must not freeze this one.
constexpr std::chrono::milliseconds lockPatience { 1000 };

// flock has no timeout of its own, so this tries without blocking and sleeps 5 ms between tries,
// at most about 200 tries in a patience of 1000 ms. The first try comes before the deadline check,
// so a free lock is taken even with no patience left.
bool takeWithin(int fd, std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only a lock held elsewhere or an interrupting signal is worth another try; other errors
        // would not pass with waiting.
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool makeFolderFor(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcSettings) << "cannot create" << folder;
        return false;
    }
    // Applied to a folder that already existed as well, since mkpath leaves the permissions of
    // such a folder alone.
    QFile::setPermissions(folder, ownerOnlyFolder);
    return true;
}

} // namespace

Contents read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file is the normal state before the first change, so it reads as empty without
        // a warning.
        if (file.exists())
            qCWarning(lcSettings) << "cannot read" << path << file.errorString();
        return {};
    }
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // True for text that does not parse, an empty file included, and also for valid JSON of
    // another kind such as an array; in that last case the logged parse error reports no error.
    if (!document.isObject()) {
        qCWarning(lcSettings) << "unreadable" << path << parseError.errorString();
        return { {}, true };
    }
    return { document.object(), false };
}

void moveAside(const QString &path)
{
    // The milliseconds keep the names of successive broken files apart, which matters because
    // QFile::rename refuses an existing target.
    const QString aside
        = path + ".broken-" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    if (!QFile::rename(path, aside)) {
        qCWarning(lcSettings) << "cannot move the unreadable" << path << "aside";
        return;
    }
    // A rename keeps the old permissions, which may be wider than the owner's, and the broken text
    // may still contain the token.
    QFile::setPermissions(aside, ownerOnlyFile);
    qCWarning(lcSettings) << "moved the unreadable" << path << "to" << aside;
}

void write(const QString &path, const QJsonObject &object)
{
    if (!makeFolderFor(path))
        return;
    // The file holds the bearer token: owner only from the first byte.
    const auto written = writeWholeFile(path, QJsonDocument(object).toJson(QJsonDocument::Indented), ownerOnlyFile);
    if (!written)
        qCWarning(lcSettings) << "cannot write" << path << written.error();
}

CrossProcessLock::CrossProcessLock(const QString &path)
{
    if (!makeFolderFor(path))
        return;
    // The lock sits on a file of its own because write replaces the settings file: a lock on that
    // would stay with the replaced file and not stop a process opening the new one. O_CLOEXEC
    // keeps a program started meanwhile from inheriting the descriptor and with it the lock.
    m_fd = ::open(QFile::encodeName(path + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd >= 0 && !takeWithin(m_fd, lockPatience)) {
        ::close(m_fd);
        // Marks the lock as not held, so that the destructor does not close the descriptor a
        // second time.
        m_fd = -1;
    }
    if (m_fd < 0)
        qCWarning(lcSettings) << "changing" << path << "without a lock";
}

CrossProcessLock::~CrossProcessLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

} // namespace parlora::settings_file
