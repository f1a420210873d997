#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace parlora::platform {

struct ToolRun {
    QStringList arguments;
    // Written to its standard input, which is then closed.
    QByteArray input {};
    // Added to our environment.
    QProcessEnvironment environment {};
    std::chrono::milliseconds timeout { 2000 };
    // Its output is not read: a tool that leaves a helper running in the background (wl-copy)
    // must not hold our pipe.
    bool discardOutput = false;
};

// Runs a command-line tool found on PATH, with an argument list (never through a shell), and
// waits for it to end. Gives its standard output when it exits with status 0; otherwise the
// reason, after killing it when it overran its timeout. Blocks; call it from a worker thread.
Result<QByteArray, QString> runTool(const QString &program, const ToolRun &run);

// Whether `program` is on PATH.
bool toolInstalled(const QString &program);

} // namespace parlora::platform
