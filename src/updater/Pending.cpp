/*
 * Holds one optional record behind a mutex, so that each operation sees it whole.
 */
#include "src/updater/Pending.h"

#include <QMutexLocker>

#include <utility>

namespace parlora::updater {

void Pending::replace(std::optional<UpdateRecord> record)
{
    const QMutexLocker lock(&m_mutex);
    m_record = std::move(record);
}

std::optional<UpdateRecord> Pending::take()
{
    const QMutexLocker lock(&m_mutex);
    // Reading and clearing under one lock keeps two concurrent callers from both getting the
    // record.
    return std::exchange(m_record, std::nullopt);
}

std::optional<QString> Pending::version() const
{
    const QMutexLocker lock(&m_mutex);
    if (!m_record)
        return std::nullopt;
    return m_record->version;
}

} // namespace parlora::updater
