/*
 * Passes status texts to the host and hides the pill through one single-shot timer, so at most one
 * hide is pending.
 */
#include "ui/pill/PillDisplay.h"

#include "ui/pill/Logging.h"

namespace parlora {

PillDisplay::PillDisplay(PillHost &host) : m_host(host)
{
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { m_host.hide(); });
}

void PillDisplay::show(const PillStatus &status)
{
    const QString text = statusText(status, m_host.mac());
    qCDebug(lcPill) << "status:" << text;
    m_host.render(text);
}

void PillDisplay::settle(const PillStatus &status)
{
    show(status);
    // Stopped even when the new status has no delay; otherwise an earlier status's hide would
    // still fire during Listening or Working.
    m_hideTimer.stop();
    if (const auto delay = hideDelay(status))
        m_hideTimer.start(*delay);
}

void PillDisplay::keepShowing()
{
    m_hideTimer.stop();
}

void PillDisplay::hideNow()
{
    m_hideTimer.stop();
    m_host.hide();
}

} // namespace parlora
