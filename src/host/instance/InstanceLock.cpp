/*
 * Opens a lock file and takes an exclusive flock on it. open() only yields a candidate; the claim
 * exists once tryTake() has returned true, and it lasts as long as the descriptor stays open.
 */
#include "src/host/instance/InstanceLock.h"

#include "src/host/instance/Logging.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parlora::host {

std::optional<InstanceLock> InstanceLock::open(const QString &path)
{
    // /tmp is shared by every user: never follow a link planted there, and check whose it is.
    UniqueFd file(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid()) {
        qCWarning(lcInstance) << "cannot open the lock file" << path << std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {
    };
    // Checks the opened descriptor, not the path, so the file examined is the very one that gets
    // locked.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        qCWarning(lcInstance) << path << "is not our lock file";
        return std::nullopt;
    }
    return InstanceLock(std::move(file));
}

bool InstanceLock::tryTake()
{
    int taken = 0;
    // Only an interrupting signal causes a retry; a lock held elsewhere fails at once.
    do
        taken = ::flock(m_file.get(), LOCK_EX | LOCK_NB);
    while (taken != 0 && errno == EINTR);
    return taken == 0;
}

} // namespace parlora::host
