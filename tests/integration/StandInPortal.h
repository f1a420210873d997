#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QPair>

namespace parlora::test {

// The desktop portal's Settings interface on the session bus, written from its interface: Read
// answers as the portal of Debian 12 does, with the value wrapped in one more variant, and a
// missing key is its NotFound error. Serves from its own bus connection, so that calls to it cross
// the bus.
class StandInPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    StandInPortal();
    ~StandInPortal() override;

    // Owns the portal's name; false with the bus's reason printed when it can't.
    bool publish();
    // Without telling anyone, as if it had been so from the start; an invalid value removes the key.
    void set(const QString &group, const QString &key, const QVariant &value);
    // Tells the bus through SettingChanged.
    void change(const QString &group, const QString &key, const QVariant &value);

public slots:
    QDBusVariant Read(const QString &group, const QString &key);

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    QDBusConnection m_bus;
    QMap<QPair<QString, QString>, QVariant> m_settings;
};

} // namespace parlora::test
