#include "src/host/instance/InstanceSocketPath.h"

namespace parlora::host {

QString instanceSocketPath(const QString &applicationId)
{
    QString name = applicationId;
    name.replace('-', '_').replace('.', '_');
    return "/tmp/" + name + "_si.sock";
}

QString instanceLockPath(const QString &socketPath)
{
    return socketPath + ".lock";
}

} // namespace parlora::host
