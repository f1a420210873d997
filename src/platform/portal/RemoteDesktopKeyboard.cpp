/*
 * Types a paste chord through a remote-desktop portal session that is opened on first use. A
 * worker calls press(), which queues start() on the object's own thread and waits on a condition
 * variable. start() runs the portal's three requests, and settle() publishes the outcome and wakes
 * the waiters. State and session are shared between the threads and change under the mutex, while
 * the key events go out from the worker without it.
 */
#include "src/platform/portal/RemoteDesktopKeyboard.h"

#include "src/platform/linux/EvdevChord.h"
#include "src/platform/portal/Logging.h"
#include "src/platform/portal/PortalRequest.h"

#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QMetaObject>

namespace parlora::platform::portal {
namespace {

const QString remoteDesktopInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
constexpr uint keyboardDevice = 1;
// Until the user revokes it.
constexpr uint persistAlways = 2;

const QString askingTheUser
    = QStringLiteral("Allow Parlora to type into other apps in the desktop's dialog. The text is copied.");
const QString refusedByTheUser = QStringLiteral("Typing into other apps wasn't allowed. The text is copied.");
const QString noKeyboard = QStringLiteral("The desktop gave Parlora no keyboard to type with.");

} // namespace

RemoteDesktopKeyboard::RemoteDesktopKeyboard(
    const QDBusConnection &bus, uint portalVersion, KeyboardGrant grant, std::chrono::milliseconds consentWait)
    : m_bus(bus), m_portalVersion(portalVersion), m_grant(std::move(grant)), m_consentWait(consentWait)
{ }

RemoteDesktopKeyboard::~RemoteDesktopKeyboard()
{
    const std::lock_guard lock(m_mutex);
    closeSession(m_bus, m_session);
}

Result<Done, HostError> RemoteDesktopKeyboard::press(PasteChord chord)
{
    std::unique_lock lock(m_mutex);
    // Just the caller that finds Idle queues a start; others arriving meanwhile wait for the same
    // attempt. Refused and Failed are not left again, so later presses fail at once without asking
    // the user anew.
    if (m_state == State::Idle) {
        m_state = State::Starting;
        // Queued, so that start() and the answers to its requests run on the object's thread and
        // not on the waiting worker.
        QMetaObject::invokeMethod(this, &RemoteDesktopKeyboard::start, Qt::QueuedConnection);
    }
    // Waiting gives up the mutex, which settle() needs. When the time runs out the start still
    // goes on, and a later press can use the session it brings.
    m_settled.wait_for(lock, m_consentWait, [this] { return m_state != State::Starting; });
    switch (m_state) {
    case State::Started: {
        // The session is copied and the lock dropped before the blocking bus calls, so that
        // settle() and onSessionClosed() aren't held up on the application's thread.
        const QString session = m_session;
        lock.unlock();
        return sendKeys(session, chord);
    }
    case State::Starting:
        return err(HostError { HostError::Kind::PermissionNeeded, askingTheUser });
    case State::Refused:
        return err(HostError { HostError::Kind::PermissionNeeded, refusedByTheUser });
    // Idle shows up here when the session was closed again before this waiter got the mutex back.
    case State::Idle:
    case State::Failed:
        break;
    }
    return err(HostError { HostError::Kind::Unavailable, noKeyboard });
}

// Each request is sent from the callback of the one before, as the portal wants them in order:
// CreateSession, SelectDevices, Start. Every error on the way goes through `failed`, so the
// waiters are woken with Refused or Failed instead of sitting out their time.
void RemoteDesktopKeyboard::start()
{
    const auto failed = [this](const RequestFailure &failure) {
        qCInfo(lcPortal) << "no remote-desktop keyboard:" << failure.message;
        settle(failure.kind == RequestFailure::Kind::Refused ? State::Refused : State::Failed);
    };
    request(m_bus, remoteDesktopInterface, QStringLiteral("CreateSession"),
        { QVariantMap { { QStringLiteral("session_handle_token"), QStringLiteral("parlora_keyboard") } } }, this,
        [this, failed](Result<QVariantMap, RequestFailure> created) {
            if (!created)
                return failed(created.error());
            const QString session = unwrapped(created.value().value(QStringLiteral("session_handle"))).toString();
            m_bus.connect(service, session, sessionInterface, QStringLiteral("Closed"), this,
                SLOT(onSessionClosed(QDBusMessage)));
            QVariantMap devices { { QStringLiteral("types"), keyboardDevice } };
            // Persisting the consent came with the portal's second version.
            if (m_portalVersion >= 2) {
                devices.insert(QStringLiteral("persist_mode"), persistAlways);
                if (const QString token = m_grant.load(); !token.isEmpty())
                    devices.insert(QStringLiteral("restore_token"), token);
            }
            const QVariant handle = QVariant::fromValue(QDBusObjectPath(session));
            request(m_bus, remoteDesktopInterface, QStringLiteral("SelectDevices"), { handle, devices }, this,
                [this, failed, session, handle](Result<QVariantMap, RequestFailure> selected) {
                    if (!selected)
                        return failed(selected.error());
                    request(m_bus, remoteDesktopInterface, QStringLiteral("Start"),
                        { handle, QString(), QVariantMap {} }, this,
                        [this, failed, session](Result<QVariantMap, RequestFailure> started) {
                            if (!started)
                                return failed(started.error());
                            // The answer is a set of device bits, with the keyboard as 1: a value
                            // of 3 includes it and passes, 2 does not and counts as a failure.
                            const uint given = unwrapped(started.value().value(QStringLiteral("devices"))).toUInt();
                            if ((given & keyboardDevice) == 0)
                                return failed({ RequestFailure::Kind::Failed, QStringLiteral("no keyboard given") });
                            // Each start may bring a new token, which is handed on for the next
                            // one; an empty answer leaves the saved token alone.
                            if (const QString token
                                = unwrapped(started.value().value(QStringLiteral("restore_token"))).toString();
                                !token.isEmpty())
                                m_grant.save(token);
                            settle(State::Started, session);
                        });
                });
        });
}

// State and session change under one lock, so a woken press() never sees Started with another
// session's path. Without a session argument the old path is cleared. The waiters are notified
// after the lock is released, so they can take it at once.
void RemoteDesktopKeyboard::settle(State state, const QString &session)
{
    {
        const std::lock_guard lock(m_mutex);
        m_state = state;
        m_session = session;
    }
    m_settled.notify_all();
}

// The desktop ended the session (the user revoked it): the next paste asks again.
void RemoteDesktopKeyboard::onSessionClosed(const QDBusMessage &message)
{
    const std::lock_guard lock(m_mutex);
    // The Closed signal of an earlier session doesn't match and leaves the present one as it is.
    if (message.path() == m_session) {
        m_state = State::Idle;
        m_session.clear();
    }
}

Result<Done, HostError> RemoteDesktopKeyboard::sendKeys(const QString &session, PasteChord chord)
{
    const auto send = [&](int key, uint pressed) -> Result<Done, HostError> {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, path, remoteDesktopInterface, QStringLiteral("NotifyKeyboardKeycode"));
        call << QVariant::fromValue(QDBusObjectPath(session)) << QVariantMap {} << key << pressed;
        // Waits for the answer before the next key goes out, which keeps the events in order and
        // shows which of them failed.
        const QDBusMessage answer = m_bus.call(call);
        if (answer.type() == QDBusMessage::ErrorMessage)
            return err(HostError { HostError::Kind::Unavailable, answer.errorMessage() });
        return Done {};
    };
    const std::vector<int> keys = linux_input::evdevChord(chord);
    Result<Done, HostError> sent = Done {};
    auto down = keys.begin();
    // `down` ends one past the last key tried, including one that failed. If the second of three
    // keys fails, it points at the third, and the loop below releases the second and then the
    // first.
    for (; down != keys.end() && sent; ++down)
        sent = send(*down, 1);
    // Whatever went down comes up, even after a failure, which it can only repeat.
    while (down != keys.begin()) {
        // The first error is the one reported; a failed release doesn't stop the others from being
        // sent.
        if (auto released = send(*--down, 0); !released && sent)
            sent = std::move(released);
    }
    return sent;
}

} // namespace parlora::platform::portal
