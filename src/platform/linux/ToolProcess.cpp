/*
 * Runs a command-line tool to its end while the calling thread waits, feeding it the input and
 * handing back its standard output. A failed start, a timeout, a crash and a non-zero exit status
 * each become an error text.
 */
#include "src/platform/ToolProcess.h"

#include <QProcess>
#include <QStandardPaths>

namespace parlora::platform {

Result<QByteArray, QString> runTool(const QString &program, const ToolRun &run)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added on top of the inherited variables; a name present in both takes the caller's value.
    environment.insert(run.environment);
    process.setProcessEnvironment(environment);
    if (run.discardOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, run.arguments);
    // Starting and finishing each get the full timeout, so a call with 2000 ms may wait about 4000
    // ms.
    if (!process.waitForStarted(int(run.timeout.count())))
        return err(QStringLiteral("%1 did not start: %2").arg(program, process.errorString()));
    process.write(run.input);
    // Gives the tool its end of input; one that reads to the end would otherwise wait until the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(int(run.timeout.count()))) {
        process.kill();
        // Lets the killed process be collected before the QProcess object goes.
        process.waitForFinished();
        return err(QStringLiteral("%1 did not finish in time").arg(program));
    }
    // Checked before the exit code, which means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit)
        return err(QStringLiteral("%1 crashed").arg(program));
    if (process.exitCode() != 0)
        return err(QStringLiteral("%1 failed with status %2").arg(program).arg(process.exitCode()));
    return run.discardOutput ? QByteArray() : process.readAllStandardOutput();
}

bool toolInstalled(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace parlora::platform
