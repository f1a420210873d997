#include "src/platform/PrivateDirectory.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include <sched.h>
#include <unistd.h>

namespace parlora::platform {

Result<Done, QString> runInDirectory(const QByteArray &directory, const std::function<Result<Done, QString>()> &work)
{
    std::optional<Result<Done, QString>> outcome;
    std::thread([&] {
        // A thread that stops sharing its file-system context may change directory alone; the
        // context goes with the thread.
        if (::unshare(CLONE_FS) != 0 || ::chdir(directory.constData()) != 0) {
            outcome = err(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        outcome = work();
    }).join();
    return std::move(*outcome);
}

} // namespace parlora::platform
