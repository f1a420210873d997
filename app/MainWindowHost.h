#pragma once

#include "ui/main/DesktopAdapter.h"
#include "ui/main/ShortcutChooser.h"

namespace parlora {
class CuePlayer;
class KeptClipStore;
class Microphones;
class SettingsStore;
} // namespace parlora

namespace parlora::app {

class Host;

// The update service as the main window's banner sees it.
class MainWindowUpdates final : public DesktopUpdates
{
    Q_OBJECT

public:
    explicit MainWindowUpdates(Host &host, QObject *parent = nullptr);

    void pending(Callback<std::optional<QString>, HostError> done) override;
    void install(Callback<Done, HostError> done) override;

private:
    Host &m_host;
};

// The main window's host: each call served by the host service that does the work.
class MainWindowHost final : public DesktopAdapter, private DesktopAdapter::Shortcuts, private DesktopAdapter::Autostart
{
    Q_OBJECT

public:
    MainWindowHost(Host &host, SettingsStore &store, KeptClipStore &keptClips, Microphones &microphones,
        CuePlayer &cues, QObject *parent = nullptr);

    SettingsStore &storage() override { return m_store; }
    KeptClipStore &keptClips() override { return m_keptClips; }
    Microphones &microphones() override { return m_microphones; }
    CuePlayer &cues() override { return m_cues; }
    void copyText(const QString &text, Callback<Done, HostError> done) override;
    void ensureMicPermission(Callback<bool, HostError> done) override;
    DesktopAdapter::Shortcuts &shortcuts() override { return *this; }
    DesktopUpdates &updates() override { return m_updates; }
    void announceShortcutChanged() override { emit shortcutChangeAnnounced(); }

signals:
    // What the main window tells the pill, joined to it by the windows' wiring.
    void shortcutChangeAnnounced();

private:
    bool mac() const override;
    QString current() const override;
    void choose(const QString &accelerator, std::function<void(ShortcutChoice)> done) override;
    QString desktopTrigger(const QString &accelerator) const override;
    DesktopAdapter::Autostart &autostart() override { return *this; }

    void get(Callback<bool, HostError> done) override;
    void set(bool on, Callback<Done, HostError> done) override;

    Host &m_host;
    SettingsStore &m_store;
    KeptClipStore &m_keptClips;
    Microphones &m_microphones;
    CuePlayer &m_cues;
    MainWindowUpdates m_updates;
    ShortcutChooser m_chooser;
};

} // namespace parlora::app
