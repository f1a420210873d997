/*
 * Plays the desktop portal on a D-Bus bus of the test's choosing, for clients that use global
 * shortcuts and remote keyboard input. After publish, calls to the portal's path and to the paths
 * below it arrive in handleMessage, which picks the answer by method name. Calls that a real
 * portal answers in two steps go through answerLater: first a request path, then a Response
 * signal. Tests steer the answers through consent and triggerDescription, read what was recorded
 * in lists such as keys and closed, and send shortcut signals themselves.
 */
#include "tests/integration/StandInInputPortal.h"

#include "src/platform/portal/PortalShortcutList.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>

#include <gtest/gtest.h>

namespace parlora::test {
namespace {

using platform::portal::PortalShortcut;
using platform::portal::PortalShortcutList;

const QString connectionName = QStringLiteral("parlora-stand-in-input-portal");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString remoteDesktopInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");

// Turns the caller's unique bus name into the form used in request paths: ":1.42" becomes "1_42".
QString senderPart(const QDBusMessage &message)
{
    QString sender = message.service().mid(1);
    sender.replace(u'.', u'_');
    return sender;
}

// Takes the options from the last argument. A map that came over the bus is still packed in a
// QDBusArgument and has to be unpacked first; a last argument that is no map gives an empty one.
QVariantMap optionsIn(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.isEmpty())
        return {};
    const QVariant &last = arguments.last();
    if (last.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<QVariantMap>(last.value<QDBusArgument>());
    return last.toMap();
}

} // namespace

StandInInputPortal::StandInInputPortal(const QString &address)
    : m_bus(QDBusConnection::connectToBus(address, connectionName))
{
    platform::portal::registerShortcutListType();
}

StandInInputPortal::~StandInInputPortal()
{
    QDBusConnection::disconnectFromBus(connectionName);
}

bool StandInInputPortal::publish()
{
    // The object comes before the service name, so a client that sees the name appear finds the
    // object ready. SubPath also brings in calls to the session paths, which Close needs.
    const bool published = m_bus.registerVirtualObject(portalPath, this, QDBusConnection::SubPath)
        && m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    if (!published)
        ADD_FAILURE() << "stand-in input portal: " << m_bus.lastError().message().toStdString();
    return published;
}

QString StandInInputPortal::introspect(const QString &) const
{
    return {};
}

bool StandInInputPortal::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    const QString member = message.member();
    const QVariantMap options = optionsIn(message);
    // The interface is checked too, because portal requests also have a method called Close.
    if (message.interface() == QLatin1String("org.freedesktop.portal.Session") && member == QLatin1String("Close")) {
        closed.append(message.path());
        m_bus.send(message.createReply());
        return true;
    }
    if (member == QLatin1String("CreateSession")) {
        const PortalShortcutList asked = platform::portal::shortcutListOf(options.value(QStringLiteral("shortcuts")));
        for (const PortalShortcut &shortcut : asked)
            preferredTriggers.append(shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
        // Both portal interfaces create their sessions here, as the branch looks only at the
        // method name.
        const QString session = newSession(options);
        answerLater(message, 0, { { QStringLiteral("session_handle"), session } });
        return true;
    }
    if (member == QLatin1String("BindShortcuts")) {
        QVariantMap results;
        // With no description set, the answer names no shortcuts at all. Otherwise it returns
        // those that were asked for, taken from the second argument, after the session.
        if (!triggerDescription.isEmpty())
            results.insert(QStringLiteral("shortcuts"), boundShortcuts(message.arguments().at(1)));
        answerLater(message, 0, results);
        return true;
    }
    if (member == QLatin1String("SelectDevices")) {
        answerLater(message, 0, {});
        return true;
    }
    if (member == QLatin1String("Start")) {
        if (!consent) { // the dialog stays open
            // The caller gets a request path, but no Response ever follows on it.
            m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(portalPath + "/request/pending"))));
            return true;
        }
        // The value of consent is itself the response code: 0 grants the request, 1 means that the
        // user cancelled.
        answerLater(message, *consent, { { QStringLiteral("devices"), 1u } });
        return true;
    }
    if (member == QLatin1String("NotifyKeyboardKeycode")) {
        const QVariantList arguments = message.arguments();
        // Arguments 2 and 3 are the key code and its state: 30 with 1 is recorded as "30 down", 30
        // with 0 as "30 up".
        keys.append(QStringLiteral("%1 %2").arg(arguments.at(2).toInt()).arg(arguments.at(3).toUInt() ? "down" : "up"));
        m_bus.send(message.createReply());
        return true;
    }
    m_bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
    return true;
}

// The request's path goes back at once; its Response follows, as from a real portal.
void StandInInputPortal::answerLater(const QDBusMessage &message, uint response, const QVariantMap &results)
{
    const QString token = optionsIn(message).value(QStringLiteral("handle_token")).toString();
    // Built from the caller's own token, so the caller can work the path out and listen on it
    // before it calls. Sender ":1.42" with token "abc" gives a path ending in /request/1_42/abc.
    const QString request = QStringLiteral("%1/request/%2/%3").arg(portalPath, senderPart(message), token);
    m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QTimer::singleShot(0, this, [this, request, response, results] {
        QDBusMessage answer = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        answer << response << results;
        m_bus.send(answer);
    });
}

QString StandInInputPortal::newSession(const QVariantMap &options)
{
    // The number is the count of sessions so far, so a client that reuses its token still gets a
    // new path: token "t" gives t_0, then t_1.
    QString session = QStringLiteral("%1/session/%2_%3")
                          .arg(portalPath, options.value(QStringLiteral("session_handle_token")).toString())
                          .arg(sessions.size());
    sessions.append(session);
    return session;
}

QVariant StandInInputPortal::boundShortcuts(const QVariant &asked) const
{
    PortalShortcutList bound = platform::portal::shortcutListOf(asked);
    // Keeps each shortcut's id and other properties, and overwrites any trigger description the
    // caller sent.
    for (PortalShortcut &shortcut : bound)
        shortcut.properties.insert(QStringLiteral("trigger_description"), triggerDescription);
    return QVariant::fromValue(bound);
}

void StandInInputPortal::emitShortcutSignal(const QString &name, const QVariantList &arguments)
{
    // Sent from the portal's own path; the session it concerns travels as the first argument.
    QDBusMessage signal = QDBusMessage::createSignal(portalPath, shortcutsInterface, name);
    signal.setArguments(arguments);
    m_bus.send(signal);
}

void StandInInputPortal::activate(const QString &session, int times)
{
    // Sends the activations back to back with no Deactivated between them.
    for (int i = 0; i < times; ++i)
        emitShortcutSignal(QStringLiteral("Activated"),
            { QVariant::fromValue(QDBusObjectPath(session)), QStringLiteral("dictate"), qulonglong(0),
                QVariantMap {} });
}

void StandInInputPortal::deactivate(const QString &session)
{
    emitShortcutSignal(QStringLiteral("Deactivated"),
        { QVariant::fromValue(QDBusObjectPath(session)), QStringLiteral("dictate"), qulonglong(0), QVariantMap {} });
}

void StandInInputPortal::changeTrigger(const QString &session, const QString &description)
{
    // The signal carries a whole list of shortcuts, here just one, with its id and properties in
    // the same form as the answer to BindShortcuts.
    const PortalShortcutList changed { { QStringLiteral("dictate"),
        { { QStringLiteral("description"), QStringLiteral("Dictate") },
            { QStringLiteral("trigger_description"), description } } } };
    emitShortcutSignal(QStringLiteral("ShortcutsChanged"),
        { QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(changed) });
}

} // namespace parlora::test
