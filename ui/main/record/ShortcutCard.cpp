/*
 * Offers the shortcuts of the catalog and the launch-at-login switch. A chosen shortcut shows at
 * once and is then asked for; a refusal puts the earlier one back with a text that says why. The
 * launch switch hands its choice to the autostart and learns whether it was taken. Changes to
 * either reach the view through one signal, `changed`.
 */
#include "ui/main/record/ShortcutCard.h"

#include "ui/core/shortcuts/ShortcutCatalog.h"

namespace parlora {

ShortcutCard::ShortcutCard(DesktopAdapter &adapter, QObject *parent)
    : QObject(parent)
    , m_shortcuts(adapter.shortcuts())
    , m_shortcut(m_shortcuts.current())
    , m_launchAtLogin(false, [&autostart = m_shortcuts.autostart()](bool on, std::function<void(bool ok)> done) {
        autostart.set(on, [done = std::move(done)](const Result<Done, HostError> &set) { done(set.ok()); });
    })
{
    connect(&m_launchAtLogin, &OptimisticSwitch::valueChanged, this, &ShortcutCard::changed);
    connect(&adapter, &DesktopAdapter::desktopTriggerChanged, this, &ShortcutCard::changed);
    if (m_shortcut.isEmpty())
        m_shortcut = shortcuts::defaultShortcut;
    // With the same shortcut as choice and fallback, a refusal at the start keeps it shown and
    // only adds the text.
    apply(m_shortcut, m_shortcut);
    // The switch reads as off until this answers.
    m_shortcuts.autostart().get(whenAlive(this, [this](Result<bool, HostError> on) {
        // A failure leaves the switch off and says nothing.
        m_launchAtLogin.loaded(on.ok() && on.value());
    }));
}

QVariantList ShortcutCard::options() const
{
    QVariantList options;
    // The value is the plain accelerator that `choose` checks against the catalog; only the label
    // follows the platform.
    for (const QString &accelerator : shortcuts::catalog)
        options.append(QVariantMap { { QStringLiteral("value"), accelerator },
            { QStringLiteral("label"), displayAccelerator(accelerator, m_shortcuts.mac()) } });
    return options;
}

void ShortcutCard::choose(const QString &accelerator)
{
    if (!shortcuts::catalog.contains(accelerator))
        return;
    const QString before = m_shortcut;
    m_shortcut = accelerator;
    // An earlier refusal would otherwise stay beside the new choice.
    m_refusal.clear();
    emit changed();
    apply(accelerator, before);
}

void ShortcutCard::apply(const QString &accelerator, const QString &fallback)
{
    m_shortcuts.choose(accelerator, whenAlive(this, [this, accelerator, fallback](const ShortcutChoice &choice) {
        // A later choice has taken over: this answer is about a shortcut no longer shown.
        if (choice.ok || m_shortcut != accelerator)
            return;
        m_shortcut = fallback;
        m_refusal = displayAccelerator(accelerator, m_shortcuts.mac())
            + QStringLiteral(" is used by another app. Choose a different shortcut.");
        emit changed();
    }));
}

void ShortcutCard::setLaunchAtLogin(bool on)
{
    m_launchAtLogin.choose(on);
}

} // namespace parlora
