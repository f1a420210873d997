/*
 * Runs deletions as child objects, so they live as long as this object and not the page that asked
 * for them. Each run remembers the session it began in, and abandon() moves to the next session
 * and destroys the children. An outcome goes either to the caller's report or, for a finished
 * account deletion, to m_accountDeleted.
 */
#include "ui/main/privacy/Deletions.h"

namespace parlora {

namespace {

BatchedDeletion::Call serviceCall(DeletionKind kind, const ServiceClient &client)
{
    // The client is captured by value because this is called again for each batch, when the page
    // that passed it in may be gone.
    return [kind, client](ServiceClient::Reply<DeletionBatch> done) {
        switch (kind) {
        case DeletionKind::Recordings:
            client.deleteRecordings(std::move(done));
            return;
        case DeletionKind::History:
            client.deleteHistory(std::move(done));
            return;
        case DeletionKind::Account:
            client.deleteAccount(std::move(done));
            return;
        }
    };
}

} // namespace

Deletions::Deletions(std::function<void()> accountDeleted, QObject *parent)
    : QObject(parent), m_accountDeleted(std::move(accountDeleted))
{ }

void Deletions::run(DeletionKind kind, const ServiceClient &client, Callback<DeletionTotal, ApiError> report)
{
    auto ended = [this, kind, session = m_session, report = std::move(report)](Result<DeletionTotal, ApiError> result) {
        if (session != m_session)
            return;
        // A failed account deletion, or one that ran out of calls with more left, goes to the
        // report, so the page can ask the user to try again.
        if (kind == DeletionKind::Account && result && result.value().finished)
            m_accountDeleted();
        else
            report(std::move(result));
    };
    new BatchedDeletion(serviceCall(kind, client), whenAlive(this, std::move(ended)), this);
}

void Deletions::abandon()
{
    ++m_session;
    // Destroying a BatchedDeletion also keeps it from making its next call.
    qDeleteAll(findChildren<BatchedDeletion *>(Qt::FindDirectChildrenOnly));
}

} // namespace parlora
