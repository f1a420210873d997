/*
 * Runs an accessibility bus on a private session bus and reads an application's accessible tree
 * from it. start() comes first: the other calls pass the address of the session bus it starts to
 * child processes, through withBus.
 */
#include "tests/e2e/AccessibilityBus.h"

#include "tests/support/Await.h"
#include "tests/support/DesktopTools.h"

namespace parlora::test {

bool AccessibilityBus::start()
{
    if (!m_sessionBus.start())
        return false;
    // Set between the two starts: the address needs a running session bus, and the launcher must
    // inherit it.
    m_launcher.setEnvironment(withBus(QProcessEnvironment::systemEnvironment()));
    if (!m_launcher.start("/usr/libexec/at-spi-bus-launcher", { "--launch-immediately" }))
        return false;
    // A launcher that runs may not answer on the bus yet, so the call is repeated until one
    // succeeds.
    return waitUntil([&] {
        return runTool("dbus-send",
            { "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress" },
            withBus(QProcessEnvironment::systemEnvironment()))
            .has_value();
    });
}

QProcessEnvironment AccessibilityBus::withBus(QProcessEnvironment environment) const
{
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_sessionBus.address());
    return environment;
}

QProcessEnvironment AccessibilityBus::clientEnvironment() const
{
    // Holds just these two variables, to be laid over an app's full environment.
    QProcessEnvironment environment = withBus({});
    // Qt exposes its tree only once a screen reader has asked for it, or with this.
    environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return environment;
}

std::optional<AccessibleTree> AccessibilityBus::treeOf(qint64 pid) const
{
    // pyatspi belongs to the system's Python.
    const auto output = runTool(
        "/usr/bin/python3", { A11Y_TREE, QString::number(pid) }, withBus(QProcessEnvironment::systemEnvironment()));
    if (!output)
        return std::nullopt;
    return AccessibleTree::parse(*output);
}

} // namespace parlora::test
