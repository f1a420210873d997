#pragma once

#include "ui/core/service/ServiceClient.h"

#include <QObject>

#include <functional>

namespace parlora {

struct DeletionTotal {
    qint64 deleted = 0;
    // False when the last call allowed still reported more.
    bool finished = false;
};

// One deletion in batches: the same call made again while the service reports more, each only
// after the one before has answered, at most maxCalls times. It ends at the first failure; what
// earlier calls deleted stays deleted.
class BatchedDeletion : public QObject
{
    Q_OBJECT

public:
    using Call = std::function<void(ServiceClient::Reply<DeletionBatch>)>;
    static constexpr int maxCalls = 100;

    // Starts at once, reports once and then deletes itself; deleted before, it reports nothing
    // and makes no further call.
    BatchedDeletion(Call call, Callback<DeletionTotal, ApiError> done, QObject *parent);

private:
    void callAgain();
    void finish(Result<DeletionTotal, ApiError> result);

    Call m_call;
    Callback<DeletionTotal, ApiError> m_done;
    qint64 m_total = 0;
    int m_calls = 0;
};

} // namespace parlora
