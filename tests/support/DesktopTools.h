#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlora::test {

using XWindow = quint64;

// Runs `program` to its end and returns its standard output, trimmed; none when it can't start,
// exits with a failure or takes longer than 20 s.
std::optional<QString> runTool(const QString &program, const QStringList &args,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// X windows as the window manager and other clients see them (xdotool, xwininfo).
// Windows of process `pid` whose title matches `titlePattern` (any title when empty); visible ones
// only, or also those that are not mapped.
QList<XWindow> visibleWindows(qint64 pid, const QString &titlePattern = {});
QList<XWindow> allWindows(qint64 pid, const QString &titlePattern = {});
XWindow focusedWindow();
// Waits for a visible window of process `pid` whose title matches `titlePattern` and gives it the
// keyboard focus, as a user's click would (the window manager may not focus a new window of its
// own accord); the window, or none when that did not happen within 20 s.
std::optional<XWindow> focusNewWindow(qint64 pid, const QString &titlePattern = {});
// The window's position on the screen and its size.
QRect windowGeometry(XWindow window);
bool isViewable(XWindow window);
// Whether the X server says the window is not mapped; false also when that could not be asked, so
// that a failing tool never passes for a hidden window.
bool isUnmapped(XWindow window);

} // namespace parlora::test
