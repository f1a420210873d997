/*
 * Checks that a key held down triggers a button or a switch once, however many repeats follow.
 * Each case builds a window from QML text around one control, sends it key events and reads back
 * the actions counter that the control's handler raises. Keys reach the control through the
 * window's focus, so the window must be shown and active first.
 */
#include "tests/support/Await.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace parlora;
using namespace parlora::test;

namespace {

// A building block of the main window alone in a window, focused, counting its actions.
std::unique_ptr<QQuickWindow> focusedControl(QQmlEngine &engine, const QByteArray &control)
{
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport \"qrc:/parlora/ui/main/controls\"\nWindow { id: root; width: 200; height: 80; "
        "property int actions: 0\n"
            + control + "\n}",
        QUrl(QStringLiteral("qrc:/parlora/ui/test.qml")));
    std::unique_ptr<QObject> made(component.create());
    EXPECT_TRUE(made) << component.errorString().toStdString();
    auto window = std::unique_ptr<QQuickWindow>(qobject_cast<QQuickWindow *>(made.release()));
    // ASSERT macros need a function returning void, so a failed load is recorded above and passed
    // on as null for the caller to check.
    if (!window)
        return nullptr;
    window->show();
    window->requestActivate();
    EXPECT_TRUE(waitUntil([&] { return window->isActive(); }));
    return window;
}

void press(QQuickWindow &window, Qt::Key key, bool autoRepeat)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(&window, &down);
}

TEST(KeyRepeat, AHeldKeyActsOnceOnButtonsAndSwitches)
{
    QQmlEngine engine;
    const struct {
        const char *name;
        QByteArray control;
        Qt::Key key;
    } cases[] = {
        { "button, Space", "Pressable { focus: true; anchors.fill: parent; onClicked: root.actions++ }",
            Qt::Key_Space },
        { "button, Enter", "Pressable { focus: true; anchors.fill: parent; onClicked: root.actions++ }",
            Qt::Key_Return },
        { "switch, Space", "Toggle { focus: true; onToggled: root.actions++ }", Qt::Key_Space },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = focusedControl(engine, c.control);
        ASSERT_TRUE(window);
        press(*window, c.key, false);
        // One real press and five repeats make six events, yet the counter must read 1. No release
        // is sent, so the press itself has to act.
        for (int repeat = 0; repeat < 5; ++repeat)
            press(*window, c.key, true);
        EXPECT_EQ(window->property("actions").toInt(), 1);
    }
}

} // namespace
