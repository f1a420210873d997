#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

namespace parlora::test {

// A child process whose output (standard output and error together) the test reads line by line
// as it comes; killed when the test ends.
class WatchedProcess
{
public:
    explicit WatchedProcess(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());
    ~WatchedProcess();
    WatchedProcess(const WatchedProcess &) = delete;
    WatchedProcess &operator=(const WatchedProcess &) = delete;

    // For the next start: an environment known only once the test runs.
    void setEnvironment(const QProcessEnvironment &environment) { m_process.setProcessEnvironment(environment); }
    bool start(const QString &program, const QStringList &arguments);
    // Ends the process, if still running, and takes in the last of its output.
    void finish();
    // Runs the event loop until a line containing `fragment` has come; false after `patience`.
    bool waitForLine(const QString &fragment, std::chrono::milliseconds patience = std::chrono::seconds(30)) const;
    bool saw(const QString &fragment) const;
    // How many lines so far contain `fragment`: the next one shows that it happened again.
    qsizetype count(const QString &fragment) const;
    // Lines that start with `prefix`, with the prefix taken off.
    QStringList linesAfter(const QString &prefix) const;
    const QStringList &lines() const { return m_lines; }
    // Everything it printed so far, for failure messages.
    std::string transcript() const { return m_lines.join('\n').toStdString(); }

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }

private:
    void readLines();

    QProcess m_process;
    QByteArray m_partial;
    QStringList m_lines;
};

} // namespace parlora::test
