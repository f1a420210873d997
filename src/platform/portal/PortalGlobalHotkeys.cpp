/*
 * Binds global shortcuts through the desktop portal, with one portal session for each accelerator.
 * grab() enters a binding in m_bindings, and bind() then sends CreateSession and, with the session
 * it returns, BindShortcuts. Both answers arrive later, when the binding may have been released or
 * replaced, so each is checked against the binding's generation first. Signals from the portal
 * name a session, which bindingOfSession() leads back to the accelerator that listeners know.
 */
#include "src/platform/portal/PortalGlobalHotkeys.h"

#include "src/platform/portal/Logging.h"
#include "src/platform/portal/PortalRequest.h"
#include "src/platform/portal/PortalShortcutList.h"
#include "src/platform/portal/ShortcutTrigger.h"

#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QElapsedTimer>

namespace parlora::platform::portal {
namespace {

const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The id ties the steps together: it is sent with the request, and looked up again in the lists
// that the portal returns.
QString idOf(ShortcutRole role)
{
    return role == ShortcutRole::Dictate ? QStringLiteral("dictate") : QStringLiteral("cancel");
}

QString descriptionOf(ShortcutRole role)
{
    return role == ShortcutRole::Dictate ? QStringLiteral("Dictate") : QStringLiteral("Cancel dictation");
}

// Empty when the id is not in the list or comes without a description.
QString triggerDescriptionIn(const PortalShortcutList &shortcuts, const QString &id)
{
    for (const PortalShortcut &shortcut : shortcuts) {
        if (shortcut.id == id)
            return unwrapped(shortcut.properties.value(QStringLiteral("trigger_description"))).toString();
    }
    return {};
}

// The portal's timestamp in milliseconds where it gives one (KDE 5.27 sends 0); else now.
qint64 timeOf(const QDBusMessage &message)
{
    // Created on the first call, so the fallback counts milliseconds from the first event handled
    // here. It suits differences between events, not the time of day.
    static const QElapsedTimer sinceStart = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    const QVariantList arguments = message.arguments();
    const quint64 timestamp = arguments.size() > 2 ? arguments.at(2).toULongLong() : 0;
    return timestamp != 0 ? qint64(timestamp) : sinceStart.elapsed();
}

bool listed(const PortalShortcutList &shortcuts, const QString &id)
{
    return std::any_of(
        shortcuts.begin(), shortcuts.end(), [&](const PortalShortcut &shortcut) { return shortcut.id == id; });
}

} // namespace

PortalGlobalHotkeys::PortalGlobalHotkeys(const QDBusConnection &bus) : m_bus(bus)
{
    registerShortcutListType();
    m_bus.connect(
        service, path, shortcutsInterface, QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
    m_bus.connect(
        service, path, shortcutsInterface, QStringLiteral("Deactivated"), this, SLOT(onDeactivated(QDBusMessage)));
    m_bus.connect(service, path, shortcutsInterface, QStringLiteral("ShortcutsChanged"), this,
        SLOT(onShortcutsChanged(QDBusMessage)));
}

// Ends the sessions explicitly, since the bus connection is shared and may outlive this object.
PortalGlobalHotkeys::~PortalGlobalHotkeys()
{
    for (const Binding &binding : std::as_const(m_bindings))
        closeSession(m_bus, binding.session);
}

void PortalGlobalHotkeys::grab(ShortcutRole role, const QString &accelerator, Callback<Done, QString> done)
{
    if (m_bindings.contains(accelerator)) {
        done(Done {});
        return;
    }
    // Tested before the role's old binding is released, so a key that cannot be expressed as a
    // trigger leaves the working one in place.
    if (!triggerOf(accelerator)) {
        done(err(accelerator + " can't be bound on this desktop."));
        return;
    }
    // A role has one session: the keys it had go.
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        if (it->role == role) {
            release(it.key());
            // The loop has to end here: release() erased the entry that the iterator points to.
            // One match is enough, as this same step keeps each role to a single binding.
            break;
        }
    }
    // Tells two grabs of the same accelerator apart. If F9 is grabbed as 1, released and grabbed
    // again as 2, a late answer for 1 no longer matches and leaves the new binding alone.
    const quint64 generation = ++m_generation;
    // Entered before the portal is asked, so that a release in the meantime can be noticed when
    // the answer comes. The session and trigger are still empty.
    m_bindings.insert(accelerator, Binding { role, generation, {}, {}, false });
    bind(accelerator, generation, std::move(done));
}

// Plasma 5.27 binds only the shortcuts that CreateSession was given too, so both get the list.
void PortalGlobalHotkeys::bind(const QString &accelerator, quint64 generation, Callback<Done, QString> done)
{
    const ShortcutRole role = m_bindings.value(accelerator).role;
    const QString id = idOf(role);
    const PortalShortcutList shortcuts { { id,
        { { QStringLiteral("description"), descriptionOf(role) },
            { QStringLiteral("preferred_trigger"), *triggerOf(accelerator) } } } };
    const QVariantMap sessionOptions { { QStringLiteral("session_handle_token"), "parlora_" + id },
        { QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts) } };

    // Releases the binding if it is still the one this request was for, then reports the failure.
    // The entry is gone by the time the callback runs, so the callback may grab the same
    // accelerator again.
    const auto fail = [this, accelerator, generation, done](const QString &why) {
        qCInfo(lcPortal) << "shortcut" << accelerator << "not bound:" << why;
        if (current(accelerator, generation))
            release(accelerator);
        done(err(accelerator + " was not bound by the desktop."));
    };
    request(m_bus, shortcutsInterface, QStringLiteral("CreateSession"), { sessionOptions }, this,
        [=, this](Result<QVariantMap, RequestFailure> created) {
            if (!created)
                return fail(created.error().message);
            const QString session = unwrapped(created.value().value(QStringLiteral("session_handle"))).toString();
            // The desktop created the session after its binding had gone. No entry holds the
            // handle, so it has to be closed here or it would stay open.
            if (!current(accelerator, generation)) {
                closeSession(m_bus, session);
                return done(err(accelerator + " was released before the desktop bound it."));
            }
            // Kept before binding starts: from now on release() can close the session and signals
            // can find it.
            m_bindings[accelerator].session = session;
            request(m_bus, shortcutsInterface, QStringLiteral("BindShortcuts"),
                { QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts), QString(),
                    QVariantMap {} },
                this, [=, this](Result<QVariantMap, RequestFailure> bound) {
                    // No closing is needed here, unlike above: the handle was already stored, and
                    // the release that removed the binding closed the session.
                    if (!current(accelerator, generation))
                        return done(err(accelerator + " was released before the desktop bound it."));
                    if (!bound)
                        return fail(bound.error().message);
                    const PortalShortcutList given = shortcutListOf(bound.value().value(QStringLiteral("shortcuts")));
                    // A successful answer may still leave our shortcut out, which counts as not
                    // bound.
                    if (!listed(given, id))
                        return fail(QStringLiteral("the desktop bound none"));
                    // The desktop or the user may have chosen other keys than the preferred ones.
                    // Stored before the callback and the signal, so that desktopTrigger() already
                    // gives the final text to both.
                    m_bindings[accelerator].trigger = triggerDescriptionIn(given, id);
                    qCInfo(lcPortal) << "shortcut" << accelerator << "bound by the desktop as"
                                     << m_bindings[accelerator].trigger;
                    done(Done {});
                    emit desktopTriggerChanged(accelerator);
                });
        });
}

// True while the accelerator still has the binding made by that very grab; an entry under the same
// key with another generation does not count.
bool PortalGlobalHotkeys::current(const QString &accelerator, quint64 generation) const
{
    const auto it = m_bindings.constFind(accelerator);
    return it != m_bindings.constEnd() && it->generation == generation;
}

// An unknown accelerator is ignored. While CreateSession is still unanswered the stored handle is
// empty; its answer then finds the binding gone and closes the new session itself.
void PortalGlobalHotkeys::release(const QString &accelerator)
{
    const auto it = m_bindings.constFind(accelerator);
    if (it == m_bindings.constEnd())
        return;
    closeSession(m_bus, it->session);
    m_bindings.erase(it);
}

// Empty for an unknown accelerator and until the desktop has answered, since value() falls back to
// a default binding.
QString PortalGlobalHotkeys::desktopTrigger(const QString &accelerator) const
{
    return m_bindings.value(accelerator).trigger;
}

QHash<QString, PortalGlobalHotkeys::Binding>::iterator PortalGlobalHotkeys::bindingOfSession(
    const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    const QString session = arguments.isEmpty() ? QString() : arguments.first().value<QDBusObjectPath>().path();
    // The test for an empty handle matters: a binding that waits for its session has an empty one
    // too, and would match a message without a usable session path.
    return std::find_if(m_bindings.begin(), m_bindings.end(),
        [&](const Binding &binding) { return !session.isEmpty() && binding.session == session; });
}

// The portal repeats the activation while the keys are held: only the first counts.
void PortalGlobalHotkeys::setHeld(const QDBusMessage &message, bool held)
{
    const auto it = bindingOfSession(message);
    // Also drops a release without a press before it. Activated, Activated, Deactivated thus gives
    // one Pressed and one Released.
    if (it == m_bindings.end() || it->held == held)
        return;
    it->held = held;
    emit activated(it.key(), { held ? KeyState::Pressed : KeyState::Released, timeOf(message) });
}

void PortalGlobalHotkeys::onActivated(const QDBusMessage &message)
{
    setHeld(message, true);
}

void PortalGlobalHotkeys::onDeactivated(const QDBusMessage &message)
{
    setHeld(message, false);
}

void PortalGlobalHotkeys::onShortcutsChanged(const QDBusMessage &message)
{
    const auto it = bindingOfSession(message);
    // The first argument is the session and the second the new list; without both there is nothing
    // to update.
    if (it == m_bindings.end() || message.arguments().size() < 2)
        return;
    // If the new list no longer has our id, the trigger becomes empty. The binding and its session
    // stay, and listeners are told either way.
    it->trigger = triggerDescriptionIn(shortcutListOf(message.arguments().at(1)), idOf(it->role));
    emit desktopTriggerChanged(it.key());
}

} // namespace parlora::platform::portal
