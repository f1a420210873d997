#include "src/paste/PasteService.h"

#include "src/paste/QtAppClip.h"
#include "src/paste/WaylandAppClip.h"
#include "src/platform/DesktopSession.h"

#include <memory>

namespace parlora::paste {

PasteService::PasteService(QThreadPool &blockingPool, PressPaste pressPaste, std::chrono::milliseconds pause)
    : m_pool(blockingPool), m_pressPaste(std::move(pressPaste)), m_pause(pause)
{ }

PasteService::~PasteService()
{
    m_closing.request_stop();
}

void PasteService::pasteText(const QString &text, Callback<Done, HostError> done)
{
    // The task holds what it uses: it may outlive this service until the pool is joined.
    m_pool.start(
        [text, done = std::move(done), closing = m_closing.get_token(), pressPaste = m_pressPaste, pause = m_pause] {
            // Our windows may run through XWayland, whose clipboard the Wayland apps need not see.
            std::unique_ptr<AppClip> clip = platform::waylandSession()
                ? std::unique_ptr<AppClip>(std::make_unique<WaylandAppClip>())
                : std::make_unique<QtAppClip>(closing);
            done(pasteWith(text, pause, *clip, pressPaste));
        });
}

} // namespace parlora::paste
