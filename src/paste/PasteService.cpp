#include "src/paste/PasteService.h"

#include "src/paste/QtAppClip.h"

namespace parlora::paste {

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
            const PasteChord chord = keyboard.focusedChord();
            // Shift+Insert pastes the primary selection, so the text goes there and that comes back.
            QtAppClip clip(closing, chord == PasteChord::shiftInsert ? QClipboard::Selection : QClipboard::Clipboard);
            Result<Done, HostError> pasted = pasteWith(text, pause, clip, [&] { return keyboard.press(chord); });
            if (pasted)
                done(Done {});
            else
                done(err(PasteFailure { std::move(pasted).error(), chord }));
        });
}

} // namespace parlora::paste
