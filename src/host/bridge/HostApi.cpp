/*
 * Puts a permission check for one window in front of the host's services. Most operations ask for
 * a refusal by the window's label and, if there is none, run the service call at once and convert
 * its text error into a HostError. Login-item operations make the same check but then finish on
 * the task pool and answer through a callback. Native commands go straight to the command bridge.
 */
#include "src/host/bridge/HostApi.h"

#include "src/host/bridge/Clipboard.h"
#include "src/host/bridge/Logging.h"
#include "src/host/bridge/PermissionTable.h"
#include "src/host/login/LoginItems.h"

#include <QThreadPool>

namespace parlora::host {
namespace {

// Runs `work` when the operation is permitted, or fails with the refusal; a failure of the
// service behind it keeps its text.
template <typename Work>
auto unlessRefused(std::optional<HostError> refusal, Work work)
    -> Result<std::decay_t<decltype(work().value())>, HostError>
{
    // The work is not started on a refusal. Otherwise it runs before this function returns, which
    // is why the callers' lambdas may capture their arguments by reference.
    if (refusal)
        return err(std::move(*refusal));
    auto result = work();
    if (!result.ok())
        return err(HostError::failure(std::move(result).error()));
    return std::move(result).value();
}

} // namespace

HostApi::HostApi(QString windowLabel, HostServices services)
    : m_windowLabel(std::move(windowLabel)), m_services(services)
{ }

std::optional<HostError> HostApi::refusal(HostOperation operation) const
{
    // No value means permitted; a value is the finished error to hand back to the page.
    if (isPermitted(m_windowLabel, operation))
        return std::nullopt;
    qCWarning(lcBridge) << "refused" << operationName(operation) << "for the window" << m_windowLabel;
    return HostError { HostError::Kind::not_permitted,
        QStringLiteral("%1 not allowed for the window %2").arg(operationName(operation), m_windowLabel) };
}

void HostApi::invoke(const QString &command, const QJsonObject &args, CommandReply reply) const
{
    // No permission check on this path. An unknown command is reported later through the reply,
    // not here.
    m_services.commands.call(command, args, std::move(reply));
}

Result<ListenerId, HostError> HostApi::listen(const QString &event, EventHandler handler) const
{
    // The bus returns a bare id and can't fail, so the return type is spelled out to give the
    // helper the Result it expects. On a refusal the handler is never registered.
    return unlessRefused(refusal(HostOperation::EventListen), [&]() -> Result<ListenerId, QString> {
        return m_services.events.listen(m_windowLabel, event, std::move(handler));
    });
}

Result<Done, HostError> HostApi::stopListening(ListenerId id) const
{
    return unlessRefused(refusal(HostOperation::EventStopListening), [&]() -> Result<Done, QString> {
        m_services.events.stopListening(id);
        return Done {};
    });
}

Result<Done, HostError> HostApi::emitToAll(const QString &event, const QJsonValue &payload) const
{
    return unlessRefused(refusal(HostOperation::EventEmitToAll), [&]() -> Result<Done, QString> {
        m_services.events.emitToAll(event, payload);
        return Done {};
    });
}

Result<Done, HostError> HostApi::emitTo(
    const QString &windowLabel, const QString &event, const QJsonValue &payload) const
{
    // The label passed here is the receiving window; the permission is still judged by this
    // object's own label.
    return unlessRefused(refusal(HostOperation::EventEmitTo), [&]() -> Result<Done, QString> {
        m_services.events.emitTo(windowLabel, event, payload);
        return Done {};
    });
}

Result<Done, HostError> HostApi::writeClipboardText(const QString &text) const
{
    return unlessRefused(
        refusal(HostOperation::ClipboardWriteText), [&] { return m_services.clipboard.writeText(text); });
}

template <typename T, typename Work>
void HostApi::runLoginItems(HostOperation operation, Callback<T, HostError> done, Work work) const
{
    // A refusal is answered inside this call, on the caller's thread, whereas permitted work
    // answers from a pool thread. Callbacks must cope with both.
    if (auto refused = refusal(operation)) {
        done(err(std::move(*refused)));
        return;
    }
    // The task captures this pointer rather than the facade, so the HostApi may be gone when the
    // task runs, but the login-item service must still exist.
    const LoginItems *loginItems = m_services.loginItems;
    if (!loginItems) {
        done(err(HostError { HostError::Kind::unavailable,
            QStringLiteral("Launch at login is not available in this version of Parlora") }));
        return;
    }
    // File work: kept off the user-interface thread.
    m_services.tasks.start([loginItems, done = std::move(done), work]() mutable {
        // The permission was already checked above, so no refusal is passed; the helper serves
        // here only to convert the service's error.
        done(unlessRefused(std::nullopt, [&] { return work(*loginItems); }));
    });
}

void HostApi::loginItemStatus(Callback<bool, HostError> done) const
{
    // The callback's type fixes the answer: a bool here, and a plain Done for enabling and
    // disabling.
    runLoginItems(HostOperation::LoginItemsStatus, std::move(done),
        [](const LoginItems &loginItems) { return loginItems.status(); });
}

void HostApi::enableLoginItem(Callback<Done, HostError> done) const
{
    runLoginItems(HostOperation::LoginItemsEnable, std::move(done),
        [](const LoginItems &loginItems) { return loginItems.enable(); });
}

void HostApi::disableLoginItem(Callback<Done, HostError> done) const
{
    runLoginItems(HostOperation::LoginItemsDisable, std::move(done),
        [](const LoginItems &loginItems) { return loginItems.disable(); });
}

Result<Done, HostError> HostApi::registerShortcut(const QString &accelerator, ShortcutHandler handler) const
{
    // The handler is moved only inside the work, so a refused registration leaves the shortcut
    // service untouched.
    return unlessRefused(refusal(HostOperation::ShortcutRegister),
        [&] { return m_services.shortcuts.registerShortcut(accelerator, std::move(handler)); });
}

Result<Done, HostError> HostApi::unregisterShortcut(const QString &accelerator) const
{
    return unlessRefused(refusal(HostOperation::ShortcutUnregister),
        [&] { return m_services.shortcuts.unregisterShortcut(accelerator); });
}

Result<bool, HostError> HostApi::isShortcutRegistered(const QString &accelerator) const
{
    // A false value means the check ran and found no registration; a refusal arrives as an error
    // instead, so callers must not treat the two alike.
    return unlessRefused(
        refusal(HostOperation::ShortcutIsRegistered), [&] { return m_services.shortcuts.isRegistered(accelerator); });
}

Result<Done, HostError> HostApi::showWindow() const
{
    // The label comes from this object and not from the page, so a page has no way to name another
    // window in the window operations.
    return unlessRefused(refusal(HostOperation::WindowShow), [&] { return m_services.windows.show(m_windowLabel); });
}

Result<Done, HostError> HostApi::hideWindow() const
{
    return unlessRefused(refusal(HostOperation::WindowHide), [&] { return m_services.windows.hide(m_windowLabel); });
}

Result<Done, HostError> HostApi::setWindowPosition(QPoint position) const
{
    return unlessRefused(refusal(HostOperation::WindowSetPosition),
        [&] { return m_services.windows.setPosition(m_windowLabel, position); });
}

Result<QSize, HostError> HostApi::windowOuterSize() const
{
    return unlessRefused(
        refusal(HostOperation::WindowOuterSize), [&] { return m_services.windows.outerSize(m_windowLabel); });
}

Result<double, HostError> HostApi::windowScaleFactor() const
{
    return unlessRefused(
        refusal(HostOperation::WindowScaleFactor), [&] { return m_services.windows.scaleFactor(m_windowLabel); });
}

Result<std::optional<Monitor>, HostError> HostApi::primaryMonitor() const
{
    // The spelled-out return type makes the optional itself the Result's value: having no primary
    // monitor is a success holding an empty optional, not an error.
    return unlessRefused(refusal(HostOperation::MonitorPrimary),
        [&]() -> Result<std::optional<Monitor>, QString> { return m_services.windows.primaryMonitor(); });
}

} // namespace parlora::host
