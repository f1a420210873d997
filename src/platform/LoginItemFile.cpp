/*
 * Turns launch at login on and off by writing or removing one file, whose folder and content a
 * subclass supplies. The public calls pass the result of a private step through logged, which
 * hands it back unchanged after logging a failure. The file itself is the only record of the
 * setting, so status also sees changes made outside the program.
 */
#include "src/platform/LoginItemFile.h"

#include "base/WholeFile.h"
#include "src/platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace parlora::platform {
namespace {

std::filesystem::path nativePath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString systemError(const std::error_code &code)
{
    return QString::fromStdString(code.message());
}

// Failures reach the user as texts; the log keeps them for diagnosis too.
template <typename T>
Result<T, QString> logged(const char *operation, Result<T, QString> result)
{
    if (!result)
        qCWarning(lcLogin) << operation << "failed:" << result.error();
    return result;
}

} // namespace

LoginItemFile::LoginItemFile(QString programPath, QString fileName, FolderCreation folderCreation)
    : m_programPath(std::move(programPath)), m_fileName(std::move(fileName)), m_folderCreation(folderCreation)
{ }

Result<bool, QString> LoginItemFile::status() const
{
    return logged("status", fileExists());
}

Result<Done, QString> LoginItemFile::enable() const
{
    return logged("enable", writeFile());
}

Result<Done, QString> LoginItemFile::disable() const
{
    return logged("disable", removeFile());
}

Result<QString, QString> LoginItemFile::filePath() const
{
    auto where = folder();
    if (!where)
        return err(std::move(where).error());
    return where.value() + '/' + m_fileName;
}

Result<bool, QString> LoginItemFile::fileExists() const
{
    const auto path = filePath();
    if (!path)
        return err(path.error());
    std::error_code code;
    // A missing file gives false and leaves `code` clear; `code` is set only when the check itself
    // failed, for example in a folder that may not be searched.
    const bool exists = std::filesystem::exists(nativePath(path.value()), code);
    if (code)
        return err(systemError(code));
    return exists;
}

Result<Done, QString> LoginItemFile::writeFile() const
{
    // Both checks on the program come before the folder is touched, so a refused path leaves
    // nothing behind on disk. A relative path can pass the first check through the current working
    // directory, which is why the second is needed.
    if (!QFileInfo::exists(m_programPath))
        return err("app path doesn't exist: " + m_programPath);
    if (QDir::isRelativePath(m_programPath))
        return err("app path is not absolute: " + m_programPath);

    const auto where = folder();
    if (!where)
        return err(where.error());
    const std::filesystem::path folderPath = nativePath(where.value());
    std::error_code code;
    // `!code` keeps a failed check from being taken for a missing folder. Either way the one test
    // after this block reports the error, whether it came from the check or from the creation.
    if (!std::filesystem::exists(folderPath, code) && !code) {
        // With LastOnly, a missing parent makes the creation fail instead of being created too.
        if (m_folderCreation == FolderCreation::WithParents)
            std::filesystem::create_directories(folderPath, code);
        else
            std::filesystem::create_directory(folderPath, code);
    }
    if (code)
        return err(systemError(code));

    // Written whole or not at all: the desktop may read it at any moment.
    const auto written = writeWholeFile(where.value() + '/' + m_fileName, content(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!written)
        return err(written.error());
    return Done {};
}

Result<Done, QString> LoginItemFile::removeFile() const
{
    const auto path = filePath();
    if (!path)
        return err(path.error());
    const std::filesystem::path file = nativePath(path.value());
    std::error_code code;
    // A file that is already gone counts as success, so disabling twice is fine. A failed check
    // also gives false here, and the test of `code` below tells the two apart.
    if (std::filesystem::exists(file, code))
        std::filesystem::remove(file, code);
    if (code)
        return err(systemError(code));
    return Done {};
}

} // namespace parlora::platform
