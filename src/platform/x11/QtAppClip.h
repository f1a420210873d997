#pragma once

#include "src/platform/AppClip.h"

#include <QClipboard>

#include <stop_token>

namespace parlora::platform {

// The system clipboard, or the primary selection, through QClipboard. Every call is carried out on the application's
// thread, which must stay free meanwhile: on X11 that thread serves the clipboard to other apps.
class QtAppClip final : public AppClip
{
public:
    // Calls give up once `abandon` is requested (the application is closing).
    explicit QtAppClip(std::stop_token abandon, QClipboard::Mode mode = QClipboard::Clipboard)
        : m_abandon(std::move(abandon)), m_mode(mode)
    { }

    std::optional<QString> readText() override;
    std::optional<RgbaImage> readImage() override;
    Result<Done, QString> writeText(const QString &text) override;
    Result<Done, QString> writeImage(const RgbaImage &image) override;
    Result<Done, QString> clear() override;

private:
    template <typename Work>
    Result<Done, QString> change(Work work);

    std::stop_token m_abandon;
    QClipboard::Mode m_mode;
};

} // namespace parlora::platform
