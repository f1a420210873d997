#pragma once

#include "tests/e2e/AccessibilityBus.h"
#include "tests/e2e/EndToEndFixture.h"

#include <functional>

namespace parlora::test {

// The main window driven as a user does, with xdotool, and read as a screen reader reads it, over
// a private accessibility bus.
class MainWindowFixture : public EndToEndFixture
{
protected:
    // Starts the app with its tree on the private bus; `extra` and `program` as for startApp.
    void startWindow(const QProcessEnvironment &extra = {}, const QString &program = {});

    static bool isFocused(const AccessibleTree &tree, const QString &role, const QString &name);
    // Reads the window's tree until `holds` is true of it; the last one read stays for failure
    // messages.
    bool waitForTree(const std::function<bool(const AccessibleTree &)> &holds,
        std::chrono::milliseconds patience = std::chrono::seconds(20));
    // Waits for the object `role` named `name` on screen.
    void waitForShown(const QString &role, const QString &name);
    // Presses `key` and waits until the focus is on the object `role` named `name`.
    void pressMovingFocusTo(const QString &key, const QString &role, const QString &name);
    // Turns the mouse wheel over the window until the object is in sight.
    void scrollIntoSight(const QString &role, const QString &name);
    // The middle of the object, scrolled into sight.
    void pointAt(const QString &role, const QString &name);
    void click(const QString &role, const QString &name);
    // From a file, so that no command line holds it.
    void typeSecret(const QString &secret);

    AccessibilityBus bus;
    AccessibleTree lastTree;
};

} // namespace parlora::test
