#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace parlora::test {

// A session bus private to a test that starts no service itself: its one service folder is an
// empty one of its own, so that nothing the machine has installed (a desktop portal, say) answers
// on it. Ends with the object.
class PrivateSessionBus
{
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Returns once the bus listens; false, with the reason added as a test failure, when it does not.
    bool start();
    // For DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

} // namespace parlora::test
