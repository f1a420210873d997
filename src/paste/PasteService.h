#pragma once

#include "base/Async.h"
#include "src/paste/PasteSequence.h"

#include <QThreadPool>

#include <stop_token>

namespace parlora::paste {

// Runs paste sequences on the host's pool for blocking work, with the system clipboard and the
// given paste keys.
class PasteService
{
public:
    static constexpr std::chrono::milliseconds pause { 400 };

    PasteService(QThreadPool &blockingPool, PressPaste pressPaste);
    // A paste still waiting for the application's thread gives up, so the pool can be joined.
    ~PasteService();

    // Completes on the worker.
    void pasteText(const QString &text, Callback<Done, HostError> done);

private:
    QThreadPool &m_pool;
    PressPaste m_pressPaste;
    std::stop_source m_closing;
};

} // namespace parlora::paste
