#pragma once

#include "src/updater/install/UpdateRecord.h"

#include <QMutex>

#include <optional>

namespace parlora::updater {

// Host state: the update found by the latest check that found one, until a later check replaces
// or clears it or an installation takes it. The lock is held only to read, replace or take.
class Pending
{
public:
    void replace(std::optional<UpdateRecord> record);
    // Leaves the slot empty, so that one update is installed at most once.
    std::optional<UpdateRecord> take();
    std::optional<QString> version() const;

private:
    mutable QMutex m_mutex;
    std::optional<UpdateRecord> m_record;
};

} // namespace parlora::updater
