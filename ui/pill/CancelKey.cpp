/*
 * Keeps Escape registered with the pill host between hold() and release(), and calls onCancel on
 * each press; the release of the key is ignored.
 */
#include "ui/pill/CancelKey.h"

#include "ui/core/shortcuts/ShortcutCatalog.h"

namespace parlora {

CancelKey::CancelKey(PillHost &host, std::function<void()> onCancel) : m_host(host), m_onCancel(std::move(onCancel))
{ }

void CancelKey::hold()
{
    if (m_held)
        return;
    // Set before the host answers, so a second hold() meanwhile does not register twice. A refusal
    // clears it again, which lets the next dictation try anew.
    m_held = true;
    m_host.registerShortcut(ShortcutRole::CancelDictation, shortcuts::cancelKey,
        whenAlive(this,
            [this](KeyEvent event) {
                if (event.state == KeyState::Pressed)
                    m_onCancel();
            }),
        whenAlive(this, [this](const Result<Done, HostError> &result) {
            if (!result.ok())
                m_held = false;
        }));
}

void CancelKey::release()
{
    if (!m_held)
        return;
    m_held = false;
    m_host.unregisterShortcut(shortcuts::cancelKey, [](const Result<Done, HostError> &) {});
}

} // namespace parlora
