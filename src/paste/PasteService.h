#pragma once

#include "base/Async.h"
#include "base/PasteChord.h"
#include "src/paste/PasteSequence.h"
#include "src/platform/Desktop.h"

#include <QThreadPool>

#include <stop_token>

namespace parlora::paste {

// The paste chord of the focused app, the keys that press a chord there (both block), and the
// clipboard it pastes from with that chord.
struct PasteKeyboard {
    std::function<PasteChord()> focusedChord;
    std::function<Result<Done, HostError>(PasteChord)> press;
    std::function<std::unique_ptr<platform::AppClip>(PasteChord, std::stop_token closing)> clipboard;

    // The desktop session's, which must outlive every paste.
    static PasteKeyboard of(const platform::Desktop &desktop);
};

// Runs paste sequences on the host's pool for blocking work, with the given keys and clipboard.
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
