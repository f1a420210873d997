#pragma once

#include "src/platform/GlobalHotkeys.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>

namespace parlora::platform::portal {

// Global shortcuts bound by the desktop through its global-shortcuts portal: one portal session a
// role, so that the cancel key comes and goes without touching the dictation's. The desktop picks
// the keys (ours are only a preference) and may change them in its own settings; what it says of
// them is followed. Activation is the key going down, deactivation the key going up.
class PortalGlobalHotkeys final : public GlobalHotkeys
{
    Q_OBJECT

public:
    explicit PortalGlobalHotkeys(const QDBusConnection &bus);
    ~PortalGlobalHotkeys() override;

    void grab(ShortcutRole role, const QString &accelerator, Callback<Done, QString> done) override;
    void release(const QString &accelerator) override;
    QString desktopTrigger(const QString &accelerator) const override;

private slots:
    void onActivated(const QDBusMessage &message);
    void onDeactivated(const QDBusMessage &message);
    void onShortcutsChanged(const QDBusMessage &message);

private:
    struct Binding {
        ShortcutRole role = ShortcutRole::Dictate;
        quint64 generation = 0;
        QString session; // empty until the portal made it
        QString trigger; // the desktop's description of the keys
        bool held = false;
    };

    void bind(const QString &accelerator, quint64 generation, Callback<Done, QString> done);
    bool current(const QString &accelerator, quint64 generation) const;
    QHash<QString, Binding>::iterator bindingOfSession(const QDBusMessage &message);
    void setHeld(const QDBusMessage &message, bool held);

    QDBusConnection m_bus;
    QHash<QString, Binding> m_bindings; // by accelerator
    quint64 m_generation = 0;
};

} // namespace parlora::platform::portal
