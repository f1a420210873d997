#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>

#include <sys/types.h>

namespace parlora::updater {

// The two staging folders of one installation, made on the bundle's device so that a rename can
// move a bundle between them and the bundle path. Both are removed with this object, except an
// old-bundle folder that has to stay because it holds the only copy of the old bundle.
class Staging
{
public:
    // Made in the first of $TMPDIR (when absolute, else /tmp), /var/tmp and the folder that holds
    // `bundle` that lies on `bundleDevice`.
    static Result<std::unique_ptr<Staging>, QString> make(const QByteArray &bundle, dev_t bundleDevice);
    ~Staging();
    Staging(const Staging &) = delete;
    Staging &operator=(const Staging &) = delete;

    // The new-bundle folder: the unpacked package, later the old bundle after a swap.
    const QByteArray &newBundle() const { return m_newFolder; }
    // Where the old bundle is moved when the bundles are moved rather than swapped.
    QByteArray oldBundle() const { return m_oldFolder + "/current_app"; }
    void keepOldBundle() { m_keepOld = true; }

private:
    Staging(QByteArray oldFolder, QByteArray newFolder);

    QByteArray m_oldFolder;
    QByteArray m_newFolder;
    bool m_keepOld = false;
};

// The folder that holds `path`, which names no folder with a trailing slash.
QByteArray parentFolder(const QByteArray &path);
// Deletes `path` and everything below it, following no symbolic link; errors are ignored.
void removeTree(const QByteArray &path);
// The system's description of an errno value.
QString systemError(int error);

} // namespace parlora::updater
