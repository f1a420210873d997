#pragma once

#include "src/host/bridge/HostApi.h"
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
    PillPage(host::HostApi api, QQuickItem *root, SettingsStore &store, std::shared_ptr<HttpTransport> transport);
    ~PillPage() override;

private:
    bool mac() const override;
    void registerShortcut(const QString &accelerator, ShortcutHandler handler, Callback<Done, QString> done) override;
    void unregisterShortcut(const QString &accelerator, Callback<Done, QString> done) override;
    void show(Callback<Done, QString> done) override;
    void hide() override;
    void paste(const QString &text, Callback<Done, QString> done) override;
    void copy(const QString &text, Callback<Done, QString> done) override;
    void openMain() override;
    void rememberFocus(Callback<Done, QString> done) override;
    void render(const QString &text) override;
    void emitEvent(const QString &name, const QJsonValue &payload) override;
    void listen(const QString &name, EventHandler handler) override;

    void invoke(const QString &command, const QJsonObject &args, Callback<Done, QString> done);
    void place();

    host::HostApi m_api;
    QPointer<QQuickItem> m_root;
    DictationController m_controller;
};

} // namespace parlora
