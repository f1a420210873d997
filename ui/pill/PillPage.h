/*
 * Ties one dictation controller to one window. The controller calls back into the page through the
 * PillHost methods, which are private here, and the page forwards those calls to the HostApi it
 * owns. The page also owns the kept clips and lends them to the controller by pointer.
 */
#pragma once

#include "src/host/bridge/HostApi.h"
#include "src/host/bridge/NativeCommands.h"
#include "ui/core/keptclips/KeptClipStore.h"
#include "ui/pill/DictationController.h"
#include "ui/pill/PillHost.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QQuickItem;

namespace parlora {

class SettingsStore;
class HttpTransport;

// The pill window's page: the dictation controller, reaching the host through the window's
// HostApi and showing its status in the page's `status` property.
class PillPage final : public QObject, private PillHost
{
    Q_OBJECT

public:
    // `store` must outlive the page, since the controller's client factory keeps a reference to
    // it. `root` may be null.
    PillPage(host::HostApi api, QQuickItem *root, SettingsStore &store, std::shared_ptr<HttpTransport> transport);
    ~PillPage() override;

private:
    bool mac() const override;
    void registerShortcut(const QString &accelerator, ShortcutHandler handler, Callback<Done, HostError> done) override;
    void unregisterShortcut(const QString &accelerator, Callback<Done, HostError> done) override;
    void show(Callback<Done, HostError> done) override;
    void hide() override;
    void paste(const QString &text, Callback<Done, PasteFailure> done) override;
    void copy(const QString &text, Callback<Done, HostError> done) override;
    void openMain() override;
    void rememberFocus(Callback<Done, HostError> done) override;
    void render(const QString &text) override;
    void emitEvent(const QString &name, const QJsonValue &payload) override;
    void listen(const QString &name, EventHandler handler) override;

    void place();

    // Declaration order matters: m_commands is built from m_api, and m_controller comes last so
    // that it is destroyed first, while what it was given still exists.
    host::HostApi m_api;
    host::NativeCommands m_commands;
    QPointer<QQuickItem> m_root;
    KeptClipStore m_keptClips { KeptClipStore::defaultFolder() };
    DictationController m_controller;
};

} // namespace parlora
