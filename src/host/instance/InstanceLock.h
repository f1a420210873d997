#pragma once

#include "src/host/instance/UniqueFd.h"

#include <QString>

#include <optional>

namespace parlora::host {

// The lock that makes becoming the running copy atomic: a file next to the instance socket that
// the running copy holds locked for as long as it lives, so that two launches at the same moment
// cannot both take over. The kernel releases it when the holder ends, even by a crash; the file
// itself stays.
class InstanceLock
{
public:
    // Opens the lock file, creating it for our user only; nothing (warning logged) when that
    // fails or when the path is anything but a regular file of our own user's.
    static std::optional<InstanceLock> open(const QString &path);

    // Takes the lock without waiting; false while another launch holds it.
    bool tryTake();

private:
    explicit InstanceLock(UniqueFd file) : m_file(std::move(file)) { }

    UniqueFd m_file;
};

} // namespace parlora::host
