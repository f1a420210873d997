/*
 * Runs outside programs for the install tests, blocking until they end, and prepares an
 * environment in which a display cannot be opened.
 */
#include "tests/integration/install/FinishedProcess.h"

#include <QProcess>

namespace parlora::test {

FinishedProcess runToTheEnd(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Also false when the program could not start. The second wait lets a killed process be
    // collected.
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        return { false, -1, {}, "did not end: " + program };
    }
    return { process.exitStatus() == QProcess::NormalExit, process.exitCode(),
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()) };
}

QProcessEnvironment withoutDisplay(QProcessEnvironment environment)
{
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // Names a platform that needs DISPLAY, so Qt cannot settle on another.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    return environment;
}

} // namespace parlora::test
