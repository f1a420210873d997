/*
 * Sends method calls to the desktop portal over D-Bus and brings the answers back through
 * callbacks. request() is for methods that answer twice: the method's reply names a Request
 * object, and the results follow in that object's Response signal. A PendingRequest subscribes to
 * the expected path before the call goes out, moves to another path if the reply names one, and
 * reports a single outcome before it goes. call() is for methods whose reply is already the
 * answer. Both tie their helpers to the owner as QObject children, so destroying the owner also
 * drops the callback.
 */
#include "src/platform/portal/PortalRequest.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <atomic>

namespace parlora::platform::portal {
namespace {

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

QString nextHandleToken()
{
    // The token becomes part of the request's path, so two requests must not share one; the atomic
    // counter keeps them apart even across threads. The first is parlora1.
    static std::atomic<unsigned> counter { 0 };
    return QStringLiteral("parlora%1").arg(++counter);
}

// The path the portal gives the Request object of `token`: known before the call, so the answer
// can't arrive before we listen for it.
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    // The bus name loses its colon and its dots become underscores: for ":1.42" and the token
    // parlora7 the path ends in 1_42/parlora7.
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// One outstanding request: listens for its Response, then goes.
class PendingRequest final : public QObject
{
    Q_OBJECT

public:
    PendingRequest(const QDBusConnection &bus, Callback<QVariantMap, RequestFailure> done, QObject *owner)
        : QObject(owner), m_bus(bus), m_done(std::move(done))
    { }

    void listen(const QString &objectPath)
    {
        // Listening anew, even to the same path, could miss an answer on its way.
        if (objectPath == m_listening)
            return;
        if (!m_listening.isEmpty())
            m_bus.disconnect(service, m_listening, requestInterface, QStringLiteral("Response"), this,
                SLOT(onResponse(uint, QVariantMap)));
        m_listening = objectPath;
        m_bus.connect(service, objectPath, requestInterface, QStringLiteral("Response"), this,
            SLOT(onResponse(uint, QVariantMap)));
    }

    void finish(Result<QVariantMap, RequestFailure> result)
    {
        // A failed call and a Response can both lead here. The first one empties m_done, and a
        // later one stops at this check, so the callback runs at most once.
        if (!m_done)
            return;
        // The callback moves to a local before it runs, so it stays alive even if it destroys the
        // owner and this object with it. Deletion is deferred because this runs inside the
        // object's own slot or a handler of its child.
        const auto done = std::exchange(m_done, nullptr);
        deleteLater();
        done(std::move(result));
    }

private slots:
    void onResponse(uint response, const QVariantMap &results)
    {
        switch (response) {
        case 0:
            finish(results);
            return;
        case 1:
            finish(err(RequestFailure { RequestFailure::Kind::Refused, QStringLiteral("refused by the user") }));
            return;
        default:
            finish(err(RequestFailure { RequestFailure::Kind::Failed, QStringLiteral("ended by the desktop") }));
        }
    }

private:
    QDBusConnection m_bus;
    Callback<QVariantMap, RequestFailure> m_done;
    QString m_listening;
};

} // namespace

void request(const QDBusConnection &bus, const QString &interface, const QString &method, QVariantList arguments,
    QObject *owner, Callback<QVariantMap, RequestFailure> done)
{
    const QString token = nextHandleToken();
    // The last argument has to be the options map: toMap() turns a value of another type into an
    // empty map, and that value would be lost.
    QVariantMap options = arguments.isEmpty() ? QVariantMap {} : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);

    auto *pending = new PendingRequest(bus, std::move(done), owner);
    pending->listen(requestPath(bus, token));
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // As a child of pending, the watcher goes with it, so a method reply that comes after the
    // request has finished and been deleted calls nothing.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), pending);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, pending, [pending](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (reply.isError()) {
            pending->finish(err(RequestFailure { RequestFailure::Kind::Failed, reply.error().message() }));
            return;
        }
        // Portals before 0.9 name the request themselves.
        pending->listen(reply.value().path());
    });
}

void call(const QDBusConnection &bus, const QString &interface, const QString &method, const QVariantList &arguments,
    QObject *owner, Callback<QDBusMessage, QString> done)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [done](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        if (answered->isError())
            done(err(answered->error().message()));
        else
            done(answered->reply());
    });
}

void closeSession(const QDBusConnection &bus, const QString &session)
{
    if (!session.isEmpty())
        bus.asyncCall(QDBusMessage::createMethodCall(service, session, sessionInterface, QStringLiteral("Close")));
}

QVariant unwrapped(QVariant value)
{
    // A variant may hold another variant, hence the loop; a value that isn't wrapped comes back
    // unchanged.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace parlora::platform::portal

#include "PortalRequest.moc"
