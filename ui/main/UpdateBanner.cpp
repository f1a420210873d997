#include "ui/main/UpdateBanner.h"

namespace parlora {

UpdateBanner::UpdateBanner(DesktopUpdates &updates, QObject *parent) : QObject(parent), m_updates(updates)
{
    // Either failure leaves the banner hidden until a version is announced.
    m_updates.pending(whenAlive(this, [this](Result<std::optional<QString>, HostError> pending) {
        if (pending && pending.value())
            showVersion(*pending.value());
    }));
    connect(&m_updates, &DesktopUpdates::available, this, &UpdateBanner::showVersion);
}

QString UpdateBanner::sentence() const
{
    QString text = QStringLiteral("Parlora %1 is available.").arg(m_version);
    if (m_installFailed)
        text += QStringLiteral(
            " Couldn't install the update. Check your connection and try again, or use the tray menu.");
    return text;
}

QString UpdateBanner::buttonText() const
{
    return m_installing ? QStringLiteral("Updating…") : QStringLiteral("Restart to update");
}

void UpdateBanner::install()
{
    if (m_installing)
        return;
    m_installing = true;
    m_installFailed = false;
    emit changed();
    m_updates.install(whenAlive(this, [this](Result<Done, HostError> installed) {
        m_installing = false;
        if (installed) {
            // A real installation restarts the program; an answer means nothing was pending
            // (an earlier failure dropped it), so the notice has nothing left to offer.
            m_version.clear();
        } else {
            m_installFailed = true;
        }
        emit changed();
    }));
}

void UpdateBanner::showVersion(const QString &version)
{
    if (version.isEmpty() || version == m_version)
        return;
    m_version = version;
    emit changed();
}

} // namespace parlora
