/*
 * Runs each paste as one task on the blocking pool: it finds the focused app's chord, opens the
 * clipboard for that chord, runs pasteWith and calls back from the same pool thread. The
 * destructor only requests a stop and does not wait for tasks, so a task works on its own copies
 * of the service's members.
 */
#include "src/paste/PasteService.h"

#include <memory>

namespace parlora::paste {

PasteKeyboard PasteKeyboard::of(const platform::Desktop &desktop)
{
    return {
        [&desktop] { return desktop.focusedPasteChord(); },
        [&desktop](PasteChord chord) { return desktop.pressPasteKeys(chord); },
        [&desktop](PasteChord chord, std::stop_token closing) { return desktop.appClip(chord, std::move(closing)); },
    };
}

PasteService::PasteService(QThreadPool &blockingPool, PasteKeyboard keyboard, std::chrono::milliseconds pause)
    : m_pool(blockingPool), m_keyboard(std::move(keyboard)), m_pause(pause)
{ }

PasteService::~PasteService()
{
    m_closing.request_stop();
}

void PasteService::pasteText(const QString &text, Callback<Done, PasteFailure> done)
{
    // The task holds what it uses: it may outlive this service until the pool is joined.
    m_pool.start(
        [text, done = std::move(done), closing = m_closing.get_token(), keyboard = m_keyboard, pause = m_pause] {
            // Asked once, so that the clipboard, the key press and a reported failure all use the
            // same chord even when the focus moves meanwhile.
            const PasteChord chord = keyboard.focusedChord();
            Result<Done, HostError> pasted
                = pasteWith(text, pause, *keyboard.clipboard(chord, closing), [&] { return keyboard.press(chord); });
            if (pasted)
                done(Done {});
            else
                done(err(PasteFailure { std::move(pasted).error(), chord }));
        });
}

} // namespace parlora::paste
