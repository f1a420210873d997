#pragma once

#include "ui/main/privacy/BatchedDeletion.h"
#include "ui/main/privacy/DeletionKinds.h"

#include <QObject>

#include <functional>

namespace parlora {

// The privacy settings page's deletions, run for the shell: one goes on after the user leaves the
// page, and a finished account deletion signs out even then.
class Deletions : public QObject
{
public:
    explicit Deletions(std::function<void()> accountDeleted, QObject *parent = nullptr);

    // Reports how it ended, except for a finished account deletion, which calls accountDeleted
    // instead.
    void run(DeletionKind kind, const ServiceClient &client, Callback<DeletionTotal, ApiError> report);

    // Stops every deletion under way without a report: its client would send the next session's
    // token.
    void abandon();

private:
    std::function<void()> m_accountDeleted;
    quint64 m_session = 0;
};

} // namespace parlora
