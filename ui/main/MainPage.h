/*
 * Declares one object that plays several roles at once: it is the window's desktop adapter and
 * also the shortcuts, autostart and updates parts that the adapter hands out, so those accessors
 * return the page itself. The bases are private, so outside code cannot use the page as an
 * adapter; only the page can pass itself on as one. Calls about settings and kept clips are
 * answered from members.
 */
#pragma once

#include "src/host/bridge/HostApi.h"
#include "src/host/bridge/NativeCommands.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/main/DesktopAdapter.h"
#include "ui/main/MainShell.h"
#include "ui/main/ShortcutChooser.h"
#include "ui/main/WindowAppearance.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QQuickItem;

namespace parlora {

class HttpTransport;

// The main window's page: the shell and its screens, reaching the host through the window's
// HostApi. The page's root item gets the shell in its `shell` property once start-up is done, and
// the window's light or dark look in `appearance`.
class MainPage final : public QObject,
                       private DesktopAdapter,
                       private DesktopAdapter::Shortcuts,
                       private DesktopAdapter::Autostart,
                       private DesktopAdapter::Updates
{
    Q_OBJECT

public:
    MainPage(host::HostApi api, QQuickItem *root, SettingsStore &store, std::shared_ptr<HttpTransport> transport,
        AppearanceSource &appearance);
    ~MainPage() override;

private:
    SettingsStore &storage() override { return m_store; }
    KeptClipStore &keptClips() override { return m_keptClips; }
    void copyText(const QString &text, Callback<Done, HostError> done) override;
    void ensureMicPermission(Callback<bool, HostError> done) override;
    DesktopAdapter::Shortcuts &shortcuts() override { return *this; }
    Result<ListenerId, HostError> listen(const QString &event, EventHandler handler) override;
    void stopListening(ListenerId id) override;
    void emitEvent(const QString &event, const QJsonValue &payload) override;
    DesktopAdapter::Updates &updates() override { return *this; }

    bool mac() const override;
    QString current() const override;
    void choose(const QString &accelerator, std::function<void(ShortcutChoice)> done) override;
    DesktopAdapter::Autostart &autostart() override { return *this; }

    void get(Callback<bool, HostError> done) override;
    void set(bool on, Callback<Done, HostError> done) override;

    void pending(Callback<std::optional<QString>, HostError> done) override;
    Result<Subscription, HostError> onAvailable(AvailableHandler handler) override;
    void install(Callback<Done, HostError> done) override;

    // Comes before m_commands, whose initializer reads it: members are made in the order declared.
    host::HostApi m_api;
    host::NativeCommands m_commands { m_api };
    // Only a reference, so the store must outlive the page.
    SettingsStore &m_store;
    // keptClips() hands out this member. Declared before m_shell, it is destroyed after it, as
    // members go in reverse order.
    KeptClipStore m_keptClips { KeptClipStore::defaultFolder() };
    ShortcutChooser m_chooser;
    MainShell m_shell;
    WindowAppearance m_appearance;
};

} // namespace parlora
