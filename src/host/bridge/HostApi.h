#pragma once

#include "base/Async.h"
#include "base/HostError.h"
#include "src/host/bridge/CommandBridge.h"
#include "src/host/bridge/EventBus.h"
#include "src/host/bridge/GlobalShortcuts.h"
#include "src/host/bridge/HostOperation.h"
#include "src/host/bridge/WindowHost.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class QThreadPool;

namespace parlora::host {

class Clipboard;
class LoginItems;

// The host services behind the facade; they outlive every HostApi handed out.
struct HostServices {
    CommandBridge &commands;
    EventBus &events;
    GlobalShortcuts &shortcuts;
    WindowHost &windows;
    Clipboard &clipboard;
    // None where this build has no launch-at-login mechanism.
    const LoginItems *loginItems = nullptr;
    // The async runtime's task pool, where login-item file work runs.
    QThreadPool &tasks;
};

// What one window's page may do in the host, on behalf of that window: its label decides, through
// the permission table, which operations run. A refused operation fails with a not_permitted
// error and nothing else happens; the services' own failures come as failed errors with their
// texts. Window operations act on the page's own window. Use it on the
// user-interface thread; asynchronous answers come through a Callback, from any thread.
class HostApi
{
public:
    HostApi(QString windowLabel, HostServices services);

    const QString &windowLabel() const { return m_windowLabel; }

    // Native commands: every window may call every one of them.
    void invoke(const QString &command, const QJsonObject &args, CommandReply reply) const;

    Result<ListenerId, HostError> listen(const QString &event, EventHandler handler) const;
    Result<Done, HostError> stopListening(ListenerId id) const;
    Result<Done, HostError> emitToAll(const QString &event, const QJsonValue &payload) const;
    Result<Done, HostError> emitTo(const QString &windowLabel, const QString &event, const QJsonValue &payload) const;

    Result<Done, HostError> writeClipboardText(const QString &text) const;

    void loginItemStatus(Callback<bool, HostError> done) const;
    void enableLoginItem(Callback<Done, HostError> done) const;
    void disableLoginItem(Callback<Done, HostError> done) const;

    Result<Done, HostError> registerShortcut(const QString &accelerator, ShortcutHandler handler) const;
    Result<Done, HostError> unregisterShortcut(const QString &accelerator) const;
    Result<bool, HostError> isShortcutRegistered(const QString &accelerator) const;

    Result<Done, HostError> showWindow() const;
    Result<Done, HostError> hideWindow() const;
    // `position` in physical pixels, like the monitor and the outer size.
    Result<Done, HostError> setWindowPosition(QPoint position) const;
    Result<QSize, HostError> windowOuterSize() const;
    Result<double, HostError> windowScaleFactor() const;
    Result<std::optional<Monitor>, HostError> primaryMonitor() const;

private:
    std::optional<HostError> refusal(HostOperation operation) const;
    template <typename T, typename Work>
    void runLoginItems(HostOperation operation, Callback<T, HostError> done, Work work) const;

    QString m_windowLabel;
    HostServices m_services;
};

} // namespace parlora::host
