#pragma once

#include "ui/pill/PillHost.h"

namespace parlora::app {

class Host;

// The pill window's host: each call served by the host service that does the work, on the pill's
// own window.
class PillWindowHost final : public PillHost
{
    Q_OBJECT

public:
    explicit PillWindowHost(Host &host, QObject *parent = nullptr);

    bool mac() const override;
    void registerShortcut(ShortcutRole role, const QString &accelerator, ShortcutHandler handler,
        Callback<Done, HostError> done) override;
    void unregisterShortcut(const QString &accelerator, Callback<Done, HostError> done) override;
    void show(Callback<Done, HostError> done) override;
    void hide() override;
    void render(const QString &text) override;
    void paste(const QString &text, Callback<Done, PasteFailure> done) override;
    void copy(const QString &text, Callback<Done, HostError> done) override;
    void openMain() override;
    void rememberFocus(Callback<Done, HostError> done) override;
    void announceShortcut(const QString &accelerator, bool ok) override { emit shortcutAnnounced(accelerator, ok); }
    void announceSessionExpired(const QString &account) override { emit sessionExpiredAnnounced(account); }
    void announceKeptClipsChanged() override { emit keptClipsChangedAnnounced(); }

signals:
    // What the pill tells the main window, joined to it by the windows' wiring.
    void shortcutAnnounced(const QString &accelerator, bool ok);
    void sessionExpiredAnnounced(const QString &account);
    void keptClipsChangedAnnounced();

private:
    void place();

    Host &m_host;
};

} // namespace parlora::app
