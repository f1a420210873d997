#include "src/host/instance/InstanceSocketPath.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace parlora::host {
namespace {

// A runtime folder only we may enter, as the session manager makes it; none when it is not that.
QString privateRuntimeFolder()
{
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    struct stat info {
    };
    if (!folder.startsWith('/') || ::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::geteuid() || (info.st_mode & 0777) != 0700)
        return {};
    return QFile::decodeName(folder);
}

} // namespace

QString instanceSocketPath(const QString &applicationId)
{
    QString name = applicationId;
    name.replace('-', '_').replace('.', '_');
    if (const QString folder = privateRuntimeFolder(); !folder.isEmpty()) {
        QString path = folder + (folder.endsWith('/') ? "" : "/") + name + "_si.sock";
        // With room for the lock's name and the listener's temporary folder beside it.
        if (QFile::encodeName(path).size() + 8 < qsizetype(sizeof(sockaddr_un::sun_path)))
            return path;
    }
    // Shared by every user: each has a name of their own there.
    return QStringLiteral("/tmp/%1_si-%2.sock").arg(name).arg(::geteuid());
}

QString instanceLockPath(const QString &socketPath)
{
    return socketPath + ".lock";
}

} // namespace parlora::host
