#pragma once

#include "base/Async.h"
#include "src/paste/PasteSequence.h"

#include <QThreadPool>

#include <atomic>

namespace parlora::paste {

// Runs paste sequences on a worker of their own, with the system clipboard and the given keys.
class PasteService
{
public:
    static constexpr std::chrono::milliseconds pause { 400 };

    explicit PasteService(PressPaste pressPaste);
    // Abandons a paste that waits for the application's thread, then joins the worker.
    ~PasteService();

    // Completes on the worker with "pasted" or the failure's text.
    void pasteText(const QString &text, Callback<QString, QString> done);

private:
    PressPaste m_pressPaste;
    std::atomic_bool m_closing { false };
    QThreadPool m_blockingPool;
};

} // namespace parlora::paste
