#include "base/WholeFile.h"

#include <QSaveFile>

namespace parlora {

Result<Written, QString> writeWholeFile(
    const QString &path, const QByteArray &contents, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(permissions))
        return err(file.errorString());
    // Qt 6.4's commit() moves the file into place even when its last flush ran out of space,
    // leaving an empty file where the old one was: check the flush first.
    if (file.write(contents) != contents.size() || !file.flush()) {
        const QString problem = file.errorString();
        file.cancelWriting();
        return err(problem);
    }
    if (!file.commit())
        return err(file.errorString());
    return Written {};
}

} // namespace parlora
