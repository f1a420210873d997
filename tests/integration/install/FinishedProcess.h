#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace parlora::test {

// A program run to its end, with what it printed on each stream.
struct FinishedProcess {
    bool normalExit = false;
    int exitCode = -1;
    QString out;
    QString err;

    // For failure messages.
    std::string transcript() const { return (out + err).toStdString(); }
};

// Runs `program` and waits up to two minutes for it to end.
FinishedProcess runToTheEnd(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// The system's environment without a display to open: a launch that opened one would fail.
QProcessEnvironment withoutDisplay(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

} // namespace parlora::test
