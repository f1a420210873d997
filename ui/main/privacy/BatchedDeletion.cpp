/*
 * Repeats a deletion call while replies report more, adds up their counts and passes the total, or
 * the first error, to the callback; it ends with deleteLater(), so it must be created with new.
 */
#include "ui/main/privacy/BatchedDeletion.h"

namespace parlora {

BatchedDeletion::BatchedDeletion(Call call, Callback<DeletionTotal, ApiError> done, QObject *parent)
    : QObject(parent), m_call(std::move(call)), m_done(std::move(done))
{
    callAgain();
}

void BatchedDeletion::callAgain()
{
    ++m_calls;
    m_call(whenAlive(this, [this](Result<DeletionBatch, ApiError> result) {
        if (!result) {
            finish(err(std::move(result).error()));
            return;
        }
        // Replies of 500, 500 and 20, the last without more, give a total of 1020 with finished
        // true.
        m_total += result.value().deleted;
        if (result.value().more && m_calls < maxCalls)
            callAgain();
        else
            finish(DeletionTotal { m_total, !result.value().more });
    }));
}

void BatchedDeletion::finish(Result<DeletionTotal, ApiError> result)
{
    // The report may end the session and with it this object's owner.
    auto done = std::move(m_done);
    // Scheduled before done runs, as this object may be gone when done returns.
    deleteLater();
    done(std::move(result));
}

} // namespace parlora
