#pragma once

#include "base/Async.h"
#include "base/HostError.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>

namespace parlora::host {

// How a native command answers: a JSON value, or an error whose message is the command's error
// text and whose kind travels beside it. Called once, from any thread.
using CommandReply = Callback<QJsonValue, HostError>;
using CommandHandler = std::function<void(const QJsonObject &args, CommandReply reply)>;

// The native commands that pages call by name with a JSON object of arguments. A call is
// dispatched on the bridge's thread after `call` has returned, so its answer never arrives inside
// the caller's own stack frame; a command whose work runs elsewhere answers when that work ends,
// and other calls are served meanwhile.
class CommandBridge : public QObject
{
    Q_OBJECT

public:
    // Adds a command to the table; on the bridge's thread, before pages can call.
    void add(const QString &name, CommandHandler handler);

    // Calls a command from any thread. A name that is not in the table fails with a not-found error.
    void call(const QString &name, const QJsonObject &args, CommandReply reply);

private:
    void dispatch(const QString &name, const QJsonObject &args, CommandReply reply) const;

    QHash<QString, CommandHandler> m_commands;
};

} // namespace parlora::host
