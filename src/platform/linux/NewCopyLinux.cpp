/*
 * Starts the program in a bundle folder as a detached process, which outlives this one; success
 * means that it started, not that it went on to run well.
 */
#include "src/platform/NewCopy.h"

#include <QDir>
#include <QProcess>

namespace parlora::platform {

Result<Done, QString> startNewCopy(const QString &bundlePath, const QStringList &arguments)
{
    QProcess program;
    program.setProgram(QDir(bundlePath).filePath(QStringLiteral("parlora")));
    program.setArguments(arguments);
    // The detached copy would otherwise inherit this process's standard input.
    program.setStandardInputFile(QProcess::nullDevice());
    if (!program.startDetached())
        return err(QStringLiteral("cannot start %1: %2").arg(program.program(), program.errorString()));
    return Done {};
}

} // namespace parlora::platform
