#pragma once

#include "src/platform/LoginItems.h"

namespace parlora::platform {

// Launch at login through one file that the desktop reads when the user logs in: on while the
// file exists, whatever it holds.
class LoginItemFile : public LoginItems
{
public:
    Result<bool, QString> status() const final;
    Result<Done, QString> enable() const final;
    Result<Done, QString> disable() const final;

protected:
    // How much of a missing folder enabling creates.
    enum class FolderCreation { LastOnly, WithParents };

    LoginItemFile(QString programPath, QString fileName, FolderCreation folderCreation);

    const QString &programPath() const { return m_programPath; }

    // The folder the desktop reads at login; fails with the text the user sees.
    virtual Result<QString, QString> folder() const = 0;
    virtual QByteArray content() const = 0;

private:
    Result<QString, QString> filePath() const;
    Result<bool, QString> fileExists() const;
    Result<Done, QString> writeFile() const;
    Result<Done, QString> removeFile() const;

    QString m_programPath;
    QString m_fileName;
    FolderCreation m_folderCreation;
};

} // namespace parlora::platform
