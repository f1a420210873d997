/*
 * Takes the home directory from a non-empty $HOME, else from the user database entry of the
 * process's real user ID, and gives none when neither names one.
 */
#include "src/platform/HomeDirectory.h"

#include <QFile>

#include <cerrno>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace parlora::platform {

std::optional<QString> homeDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;

    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 1024);
    passwd entry {};
    passwd *found = nullptr;
    int failure = 0;
    // ERANGE means the entry's strings did not fit, so the buffer doubles, from 1024 to 2048 for
    // instance, and the lookup runs again.
    while ((failure = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // An unknown user is no failure code: the call returns 0 and leaves `found` null.
    if (failure != 0 || !found || !found->pw_dir || found->pw_dir[0] == '\0')
        return std::nullopt;
    return QFile::decodeName(found->pw_dir);
}

} // namespace parlora::platform
