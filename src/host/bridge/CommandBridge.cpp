/*
 * Holds a table of handlers by name and runs them from the event queue of the thread the bridge
 * lives in. A call copies its name and arguments into a queued dispatch, and the handler is looked
 * up only when that runs.
 */
#include "src/host/bridge/CommandBridge.h"

#include "src/host/bridge/Logging.h"

#include <QMetaObject>

namespace parlora::host {

void CommandBridge::add(const QString &name, CommandHandler handler)
{
    // A second handler under the same name replaces the first. The table has no lock, so it must
    // not change while another thread dispatches.
    m_commands.emplace(name, std::move(handler));
}

void CommandBridge::call(const QString &name, const QJsonObject &args, CommandReply reply)
{
    QMetaObject::invokeMethod(
        this, [this, name, args, reply = std::move(reply)]() mutable { dispatch(name, args, std::move(reply)); },
        Qt::QueuedConnection);
}

void CommandBridge::dispatch(const QString &name, const QJsonObject &args, CommandReply reply) const
{
    const auto command = m_commands.constFind(name);
    if (command == m_commands.constEnd()) {
        qCWarning(lcBridge) << "no such command:" << name;
        reply(err(HostError { HostError::Kind::not_found, QStringLiteral("command %1 not found").arg(name) }));
        return;
    }
    qCDebug(lcBridge) << "command" << name;
    (*command)(args, std::move(reply));
}

} // namespace parlora::host
