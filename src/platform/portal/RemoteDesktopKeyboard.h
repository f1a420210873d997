#pragma once

#include "base/HostError.h"
#include "base/PasteChord.h"
#include "base/Result.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace parlora::platform::portal {

// Where the desktop's consent to our keyboard is kept between runs (a restore token), so that the
// user is asked once.
struct KeyboardGrant {
    std::function<QString()> load;
    std::function<void(const QString &)> save;
};

// A keyboard of the remote-desktop portal: the session starts at the first paste and is kept. Keys
// go as Linux input codes. Lives on the application's thread; press() is for workers.
class RemoteDesktopKeyboard final : public QObject
{
    Q_OBJECT

public:
    // `consentWait`: how long a paste waits for the desktop to start the session; a desktop that
    // asks the user first takes longer, and the paste is left to the user meanwhile.
    RemoteDesktopKeyboard(const QDBusConnection &bus, uint portalVersion, KeyboardGrant grant,
        std::chrono::milliseconds consentWait = std::chrono::milliseconds(1500));
    ~RemoteDesktopKeyboard() override;

    // Presses `chord` in the focused app. Fails with permission_needed while the desktop asks the
    // user or after the user refused, and with unavailable when the portal can't give a keyboard.
    // Blocks; call it from a worker.
    Result<Done, HostError> press(PasteChord chord);

private slots:
    void onSessionClosed(const QDBusMessage &message);

private:
    enum class State { Idle, Starting, Started, Refused, Failed };

    void start();
    void settle(State state, const QString &session = {});
    Result<Done, HostError> sendKeys(const QString &session, PasteChord chord);

    QDBusConnection m_bus;
    const uint m_portalVersion;
    const KeyboardGrant m_grant;
    const std::chrono::milliseconds m_consentWait;

    std::mutex m_mutex;
    std::condition_variable m_settled;
    State m_state = State::Idle;
    QString m_session;
};

} // namespace parlora::platform::portal
