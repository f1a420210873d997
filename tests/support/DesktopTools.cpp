/*
 * Drives the xdotool and xwininfo programs as child processes and turns their text output into
 * window ids, geometry and map states. runTool runs one tool and gives no value on failure; the
 * queries built on it turn that into an empty list, window 0, a zero rectangle or an empty string.
 * focusNewWindow combines these queries, repeating search, focus check and activation until the
 * window found holds the focus.
 */
#include "tests/support/DesktopTools.h"

#include "tests/support/Await.h"

#include <QProcess>
#include <QRegularExpression>

namespace parlora::test {
namespace {

QList<XWindow> parseWindows(const std::optional<QString> &output)
{
    QList<XWindow> windows;
    if (!output)
        return windows;
    for (const QString &line : output->split(u'\n', Qt::SkipEmptyParts))
        windows << line.toULongLong();
    return windows;
}

QList<XWindow> searchWindows(QStringList args, qint64 pid, const QString &titlePattern)
{
    args.prepend(QStringLiteral("search"));
    args << QStringLiteral("--pid") << QString::number(pid);
    if (!titlePattern.isEmpty())
        args << QStringLiteral("--name") << titlePattern;
    // xdotool fails when nothing matches.
    return parseWindows(runTool(QStringLiteral("xdotool"), args));
}

// xdotool's "--shell" output: KEY=value lines.
int shellValue(const QString &output, const QString &key)
{
    // Multiline mode lets ^ and $ match at each line, so in "X=10\nY=-3" the key "Y" yields -3. A
    // key that is absent captures nothing and reads as 0.
    const QRegularExpression pattern(QStringLiteral("^%1=(-?\\d+)$").arg(key), QRegularExpression::MultilineOption);
    return pattern.match(output).captured(1).toInt();
}

// The window's map state as xwininfo names it; none for no window, since given window 0 xwininfo
// waits for a click on one.
QString mapState(XWindow window)
{
    if (window == 0)
        return {};
    const QString info
        = runTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(window) }).value_or(QString());
    // From "  Map State: IsViewable" the text is cut at the label, then at the line's end, then
    // after the colon, leaving "IsViewable".
    const qsizetype at = info.indexOf(QStringLiteral("Map State: "));
    return at < 0 ? QString() : info.mid(at).section(u'\n', 0, 0).section(QStringLiteral(": "), 1);
}

} // namespace

std::optional<QString> runTool(const QString &program, const QStringList &args, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    // The wait also fails for a program that could not start. One still running after 20 s is
    // killed and then waited for, so that it has ended before its QProcess is destroyed.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QList<XWindow> visibleWindows(qint64 pid, const QString &titlePattern)
{
    return searchWindows({ QStringLiteral("--onlyvisible") }, pid, titlePattern);
}

QList<XWindow> allWindows(qint64 pid, const QString &titlePattern)
{
    return searchWindows({}, pid, titlePattern);
}

XWindow focusedWindow()
{
    return runTool(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus") }).value_or(QString()).toULongLong();
}

std::optional<XWindow> focusNewWindow(qint64 pid, const QString &titlePattern)
{
    XWindow window = 0;
    const bool focused = waitUntil([&] {
        const QList<XWindow> windows = visibleWindows(pid, titlePattern);
        window = windows.isEmpty() ? 0 : windows.front();
        if (window == 0)
            return false;
        if (focusedWindow() == window)
            return true;
        // Activation is a request to the window manager, so this pass still reports failure and
        // the next one checks whether the focus arrived. The search is repeated too, in case the
        // window was replaced meanwhile.
        runTool(QStringLiteral("xdotool"), { QStringLiteral("windowactivate"), QString::number(window) });
        return false;
    });
    return focused ? std::optional(window) : std::nullopt;
}

QRect windowGeometry(XWindow window)
{
    const QString output = runTool(QStringLiteral("xdotool"),
        { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window) })
                               .value_or(QString());
    return QRect(shellValue(output, QStringLiteral("X")), shellValue(output, QStringLiteral("Y")),
        shellValue(output, QStringLiteral("WIDTH")), shellValue(output, QStringLiteral("HEIGHT")));
}

bool isViewable(XWindow window)
{
    return mapState(window) == QStringLiteral("IsViewable");
}

bool isUnmapped(XWindow window)
{
    return mapState(window) == QStringLiteral("IsUnMapped");
}

} // namespace parlora::test
