/*
 * Answers Settings reads on the session bus from a map that the tests fill. publish() has to
 * succeed before a client can find the object; after that set() alters the map silently, change()
 * also signals, and Read() looks the key up afresh on each call.
 */
#include "tests/integration/StandInPortal.h"

#include <gtest/gtest.h>

namespace parlora::test {
namespace {

const QString connectionName = QStringLiteral("parlora-stand-in-portal");

} // namespace

StandInPortal::StandInPortal() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
{ }

StandInPortal::~StandInPortal()
{
    QDBusConnection::disconnectFromBus(connectionName);
}

bool StandInPortal::publish()
{
    // The object goes first, so a client that sees the name appear already finds something behind
    // it.
    const bool published = m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        && m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    if (!published)
        ADD_FAILURE() << "stand-in portal: " << m_bus.lastError().message().toStdString();
    return published;
}

void StandInPortal::set(const QString &group, const QString &key, const QVariant &value)
{
    if (value.isValid())
        m_settings.insert({ group, key }, value);
    else
        m_settings.remove({ group, key });
}

void StandInPortal::change(const QString &group, const QString &key, const QVariant &value)
{
    set(group, key, value);
    emit SettingChanged(group, key, QDBusVariant(value));
}

QDBusVariant StandInPortal::Read(const QString &group, const QString &key)
{
    const auto found = m_settings.constFind({ group, key });
    if (found == m_settings.cend()) {
        // sendErrorReply also suppresses the automatic reply, so the empty value returned next
        // never reaches the caller.
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
        return {};
    }
    // The return type gives one variant layer and the inner QDBusVariant the second.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
}

} // namespace parlora::test
