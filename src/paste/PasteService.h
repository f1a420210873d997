#pragma once

#include "base/Async.h"
#include "src/paste/PasteSequence.h"

#include <QThreadPool>

#include <atomic>
#include <memory>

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

    // Completes on the worker with "pasted" or the failure's text.
    void pasteText(const QString &text, Callback<QString, QString> done);

private:
    QThreadPool &m_pool;
    PressPaste m_pressPaste;
    std::shared_ptr<std::atomic_bool> m_closing = std::make_shared<std::atomic_bool>(false);
};

} // namespace parlora::paste
