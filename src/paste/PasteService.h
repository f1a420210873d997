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
    // How long the focused app has to take the text before the clipboard is put back.
    static constexpr std::chrono::milliseconds defaultPause { 400 };

    PasteService(QThreadPool &blockingPool, PressPaste pressPaste, std::chrono::milliseconds pause = defaultPause);
    // A paste still waiting for the application's thread gives up, so the pool can be joined.
    ~PasteService();

    // Completes on the worker.
    void pasteText(const QString &text, Callback<Done, HostError> done);

private:
    QThreadPool &m_pool;
    PressPaste m_pressPaste;
    std::chrono::milliseconds m_pause;
    std::stop_source m_closing;
};

} // namespace parlora::paste
