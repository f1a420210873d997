#include "src/paste/PasteService.h"

#include "src/paste/QtAppClip.h"

namespace parlora::paste {

PasteService::PasteService(PressPaste pressPaste) : m_pressPaste(std::move(pressPaste))
{
    m_blockingPool.setMaxThreadCount(1);
}

PasteService::~PasteService()
{
    m_closing = true;
    m_blockingPool.waitForDone();
}

void PasteService::pasteText(const QString &text, Callback<QString, QString> done)
{
    m_blockingPool.start([this, text, done = std::move(done)] {
        QtAppClip clip(m_closing);
        done(pasteWith(text, pause, clip, m_pressPaste));
    });
}

} // namespace parlora::paste
