#pragma once

#include "base/Appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>

class QDBusError;

namespace parlora::platform {

// The desktop's light or dark preference and its animation setting, from the desktop portal's
// Settings interface on the session bus, followed through its SettingChanged signal. Nothing is
// known until the portal answers; without a bus or a portal nothing ever is.
class PortalAppearance : public AppearanceSource
{
    Q_OBJECT

public:
    // Returns at once: the portal is asked without waiting for its answers.
    explicit PortalAppearance(QObject *parent = nullptr);

    AppearancePreference current() const override { return m_preference; }

private slots:
    void onSettingChanged(const QDBusMessage &message);

private:
    void read(const QString &group, const QString &key);
    void apply(const QString &group, const QString &key, const QVariant &value);
    void reportUnreadable(const QDBusError &error);

    QDBusConnection m_bus;
    AppearancePreference m_preference;
    bool m_unreadableReported = false;
};

} // namespace parlora::platform
