#include "src/paste/PasteService.h"

#include "src/paste/QtAppClip.h"
#include "src/paste/WaylandAppClip.h"
#include "src/platform/DesktopSession.h"

#include <memory>

namespace parlora::paste {
namespace {

std::unique_ptr<AppClip> clipFor(PasteChord chord, std::stop_token closing)
{
    // Our windows may run through XWayland, whose clipboard the Wayland apps need not see.
    if (platform::waylandSession())
        return std::make_unique<WaylandAppClip>();
    // Shift+Insert pastes the primary selection, so the text goes there and that comes back.
    return std::make_unique<QtAppClip>(
        std::move(closing), chord == PasteChord::shiftInsert ? QClipboard::Selection : QClipboard::Clipboard);
}

} // namespace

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
            Result<Done, HostError> pasted
                = pasteWith(text, pause, *clipFor(chord, closing), [&] { return keyboard.press(chord); });
            if (pasted)
                done(Done {});
            else
                done(err(PasteFailure { std::move(pasted).error(), chord }));
        });
}

} // namespace parlora::paste
