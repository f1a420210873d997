#pragma once

#include "ui/main/DesktopAdapter.h"
#include "ui/main/OptimisticSwitch.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace parlora {

// The desktop shortcut settings of the record screen: the global shortcut, handed to the pill
// window through the shortcut chooser, and launch at login. Showing the card hands the pill the
// stored shortcut again, so that a missing or invalid stored value becomes the default.
class ShortcutCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the record screen")
    // The accelerator shown in the list.
    Q_PROPERTY(QString shortcut READ shortcut NOTIFY changed)
    // Each: {value, label}, in catalog order.
    Q_PROPERTY(QVariantList options READ options CONSTANT)
    Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY changed)
    // The desktop's own name for the keys it bound, where the desktop binds the shortcut itself.
    Q_PROPERTY(QString desktopTrigger READ desktopTrigger NOTIFY changed)

public:
    explicit ShortcutCard(DesktopAdapter &adapter, QObject *parent = nullptr);

    QString shortcut() const { return m_shortcut; }
    QVariantList options() const;
    QString refusal() const { return m_refusal; }
    bool launchAtLogin() const { return m_launchAtLogin.value(); }
    QString desktopTrigger() const { return m_shortcuts.desktopTrigger(m_shortcut); }

    Q_INVOKABLE void choose(const QString &accelerator);
    Q_INVOKABLE void setLaunchAtLogin(bool on);

signals:
    void changed();

private:
    // Runs the chooser; a refusal of `accelerator` shows `fallback` again, while the list still
    // shows `accelerator`.
    void apply(const QString &accelerator, const QString &fallback);

    DesktopAdapter::Shortcuts &m_shortcuts;
    QString m_shortcut;
    QString m_refusal;
    OptimisticSwitch m_launchAtLogin;
};

} // namespace parlora
