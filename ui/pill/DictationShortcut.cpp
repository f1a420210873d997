/*
 * Keeps one dictation shortcut registered, from the stored setting or a direct change. change()
 * releases the current accelerator and registers the new one as m_requested; settle() then makes
 * it m_working, or goes back to the last one that worked.
 */
#include "ui/pill/DictationShortcut.h"

#include "ui/core/settings/Preferences.h"
#include "ui/pill/Logging.h"

namespace parlora {
namespace {

void ignore(const Result<Done, HostError> &)
{ }

} // namespace

DictationShortcut::DictationShortcut(PillHost &host, const Preferences &preferences, PillHost::ShortcutHandler onKey)
    : m_host(host), m_preferences(preferences), m_onKey(std::move(onKey))
{ }

void DictationShortcut::start()
{
    takeUpStored();
    connect(&m_host, &PillHost::shortcutChanged, this, &DictationShortcut::takeUpStored);
}

void DictationShortcut::takeUpStored()
{
    const QString accelerator = m_preferences.shortcut();
    change(accelerator, [this, accelerator](bool ok) { m_host.announceShortcut(accelerator, ok); });
}

void DictationShortcut::change(const QString &accelerator, std::function<void(bool ok)> done)
{
    // A request still awaiting its answer counts as current, so it is the one to release.
    const std::optional<QString> current = m_requested ? m_requested : m_working;
    if (current == accelerator) {
        done(true);
        return;
    }
    if (current)
        m_host.unregisterShortcut(*current, ignore);
    m_requested = accelerator;
    m_host.registerShortcut(ShortcutRole::Dictate, accelerator, m_onKey,
        whenAlive(this, [this, accelerator, done](const Result<Done, HostError> &result) {
            if (!result.ok())
                qCInfo(lcPill) << "shortcut refused:" << result.error().message;
            settle(accelerator, result.ok());
            done(result.ok());
        }));
}

// Say B is requested and then C before B is answered. B's success is noted as working but leaves
// C's request alone; if C is then refused, B is registered again. With no working shortcut yet, a
// refusal leaves none held.
void DictationShortcut::settle(const QString &accelerator, bool ok)
{
    if (ok)
        m_working = accelerator;
    if (m_requested != accelerator)
        return; // a later change has taken over, and released this one
    m_requested.reset();
    if (!ok && m_working)
        m_host.registerShortcut(ShortcutRole::Dictate, *m_working, m_onKey, ignore);
}

} // namespace parlora
