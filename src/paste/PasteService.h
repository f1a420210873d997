#pragma once

#include "base/Async.h"
#include "base/PasteChord.h"
#include "src/paste/PasteSequence.h"

#include <QThreadPool>

#include <stop_token>

namespace parlora::paste {

// The paste chord of the focused app, and the keys that press a chord there; both block.
struct PasteKeyboard {
    std::function<PasteChord()> focusedChord;
    std::function<Result<Done, HostError>(PasteChord)> press;
};

// Runs paste sequences on the host's pool for blocking work, with the system clipboard (the
// primary selection for an app that pastes only that) and the given paste keys.
class PasteService
{
public:
    // How long the focused app has to take the text before the clipboard is put back.
    static constexpr std::chrono::milliseconds defaultPause { 400 };

    PasteService(QThreadPool &blockingPool, PasteKeyboard keyboard, std::chrono::milliseconds pause = defaultPause);
    // A paste still waiting for the application's thread gives up, so the pool can be joined.
    ~PasteService();

    // Completes on the worker; a failure names the keys that paste by hand in the focused app.
    void pasteText(const QString &text, Callback<Done, PasteFailure> done);

private:
    QThreadPool &m_pool;
    PasteKeyboard m_keyboard;
    std::chrono::milliseconds m_pause;
    std::stop_source m_closing;
};

} // namespace parlora::paste
