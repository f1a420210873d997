#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace parlora::test {

// The global-shortcuts and remote-desktop portals as GNOME's behave, which no desktop here has,
// written from their interfaces: requests answer through Request objects, an activation repeats
// while the keys are held, and the keyboard session may wait for the user's consent or be
// refused. Serves the portal's name from a connection of its own to the bus at `address`.
class StandInInputPortal final : public QDBusVirtualObject
{
    Q_OBJECT

public:
    explicit StandInInputPortal(const QString &address);
    ~StandInInputPortal() override;

    // Owns the portal's name; false with the bus's reason added as a test failure when it can't.
    bool publish();

    // What BindShortcuts binds: the shortcuts asked for, each with this description of its keys;
    // nothing when empty, as a desktop that binds none.
    QString triggerDescription = QStringLiteral("Ctrl+Shift+Space");
    // The answer to Start: 0 granted, 1 refused by the user; none while the user is asked.
    std::optional<uint> consent = 0u;

    void activate(const QString &session, int times);
    void deactivate(const QString &session);
    void changeTrigger(const QString &session, const QString &description);

    // Sessions by path, in the order they were made, and those closed since.
    QStringList sessions;
    QStringList closed;
    // The preferred trigger each CreateSession was given.
    QStringList preferredTriggers;
    // "29 down", "47 up"...
    QStringList keys;

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    void answerLater(const QDBusMessage &message, uint response, const QVariantMap &results);
    QString newSession(const QVariantMap &options);
    void emitShortcutSignal(const QString &name, const QVariantList &arguments);
    QVariant boundShortcuts(const QVariant &asked) const;

    QDBusConnection m_bus;
};

} // namespace parlora::test
