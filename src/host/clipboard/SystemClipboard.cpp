/*
 * Writes text through a clip object requested from the desktop for each call.
 */
#include "src/host/clipboard/SystemClipboard.h"

namespace parlora::host {

Result<Done, QString> SystemClipboard::writeText(const QString &text)
{
    return m_desktop.appClip(PasteChord::CtrlV, {})->writeText(text);
}

} // namespace parlora::host
