/*
 * Runs a dbus-daemon for a test from a configuration written into a temporary folder. start()
 * writes the files, launches the process and takes the bus address from its output; until that
 * succeeds, address() is empty. The destructor ends the process.
 */
#include "tests/support/PrivateSessionBus.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace parlora::test {

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.kill();
    // Waits for the process to be gone before the members are destroyed, since m_dir then removes
    // the folder the bus listens in.
    m_daemon.waitForFinished();
}

bool PrivateSessionBus::start()
{
    const QString services = m_dir.filePath("services");
    const QString config = m_dir.filePath("session.conf");
    // The session bus's own policy, without the system's service folders and configuration files.
    const QByteArray configuration = "<busconfig>\n<type>session</type>\n<listen>unix:dir="
        + QFile::encodeName(m_dir.path()) + "</listen>\n<servicedir>" + QFile::encodeName(services)
        + "</servicedir>\n<policy context=\"default\">\n<allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
          "<allow eavesdrop=\"true\"/>\n<allow own=\"*\"/>\n</policy>\n</busconfig>\n";
    QFile file(config);
    if (!m_dir.isValid() || !QDir().mkdir(services) || !file.open(QIODevice::WriteOnly)
        || file.write(configuration) != configuration.size() || !file.flush()) {
        ADD_FAILURE() << "cannot write the session bus's configuration in " << m_dir.path().toStdString();
        return false;
    }
    file.close();

    // Errors go straight to the test's own stderr, which keeps them out of the output read for the
    // address.
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start("dbus-daemon", { "--config-file=" + config, "--nofork", "--print-address=1" });
    QByteArray printed;
    // The address may arrive in pieces, so reading goes on until the newline that ends it. The ten
    // seconds apply to each wait, not to the whole loop.
    while (!printed.contains('\n') && m_daemon.waitForReadyRead(10'000))
        printed += m_daemon.readAllStandardOutput();
    if (!printed.contains('\n')) {
        ADD_FAILURE() << "dbus-daemon did not start: " << m_daemon.errorString().toStdString();
        return false;
    }
    m_address = QString::fromUtf8(printed.trimmed());
    return true;
}

} // namespace parlora::test
