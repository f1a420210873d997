/*
 * Runs a child process and cuts its merged output into lines that tests can search. Output comes
 * in through a Qt signal, so new lines appear only while events are processed, as in
 * waitForLine(), or when finish() reads the rest. Bytes after the last newline wait in m_partial,
 * unseen by the searches until their line is complete or finish() flushes them.
 */
#include "tests/e2e/WatchedProcess.h"

#include "tests/support/Await.h"

#include <algorithm>
#include <utility>

namespace parlora::test {

WatchedProcess::WatchedProcess(QProcessEnvironment environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
}

WatchedProcess::~WatchedProcess()
{
    // Must happen while m_lines and m_partial still exist: they are destroyed before m_process,
    // whose signal writes to them.
    finish();
}

void WatchedProcess::finish()
{
    if (isRunning()) {
        // A polite end first, so that the app releases its grabs and the service its port.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    readLines();
    // A last line without a newline still counts; emptying m_partial keeps a second finish() from
    // adding it again.
    if (!m_partial.isEmpty())
        m_lines << QString::fromUtf8(std::exchange(m_partial, {}));
}

bool WatchedProcess::start(const QString &program, const QStringList &arguments)
{
    m_process.start(program, arguments);
    return m_process.waitForStarted();
}

bool WatchedProcess::waitForLine(const QString &fragment, std::chrono::milliseconds patience) const
{
    return waitUntil([&] { return saw(fragment); }, patience);
}

bool WatchedProcess::saw(const QString &fragment) const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const QString &line) { return line.contains(fragment); });
}

qsizetype WatchedProcess::count(const QString &fragment) const
{
    return std::count_if(m_lines.begin(), m_lines.end(), [&](const QString &line) { return line.contains(fragment); });
}

QStringList WatchedProcess::linesAfter(const QString &prefix) const
{
    QStringList found;
    for (const QString &line : m_lines) {
        if (line.startsWith(prefix))
            found << line.mid(prefix.size());
    }
    return found;
}

void WatchedProcess::readLines()
{
    // Never started.
    if (!m_process.isOpen())
        return;
    m_partial += m_process.readAllStandardOutput();
    qsizetype end = 0;
    // Only whole lines are decoded, so a UTF-8 character split between two reads stays intact:
    // "ab\ncd" adds "ab" and keeps "cd".
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_partial.first(end));
        m_partial.remove(0, end + 1);
    }
}

} // namespace parlora::test
