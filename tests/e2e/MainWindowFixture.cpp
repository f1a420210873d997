/*
 * Drives the app's window from outside with xdotool and judges each effect by the accessibility
 * tree. waitForTree does the reading: it polls the bus and leaves the newest tree in lastTree,
 * from which the pointer helpers take their coordinates right after a wait has succeeded.
 * startWindow has to come first, since it starts the bus that those reads go through. A gtest
 * fatal assertion leaves only the helper it stands in, so a caller stops only by wrapping the call
 * in ASSERT_NO_FATAL_FAILURE.
 */
#include "tests/e2e/MainWindowFixture.h"

#include "tests/support/Await.h"

#include <QFile>

namespace parlora::test {

namespace {

// More than the longest screen is tall.
constexpr int longestScroll = 40;

std::string described(const QString &role, const QString &name)
{
    return (role + " \"" + name + "\"").toStdString();
}

} // namespace

void MainWindowFixture::startWindow(const QProcessEnvironment &extra, const QString &program)
{
    ASSERT_TRUE(bus.start()) << bus.transcript();
    QProcessEnvironment values = bus.clientEnvironment();
    // Inserted last, so a value in `extra` wins over the bus's own.
    values.insert(extra);
    ASSERT_NO_FATAL_FAILURE(startApp(values, program));
}

bool MainWindowFixture::isFocused(const AccessibleTree &tree, const QString &role, const QString &name)
{
    const auto focused = tree.focused();
    return focused && focused->role == role && focused->name == name;
}

// A failed read counts as "not yet" and leaves lastTree as it was, so after a timeout lastTree may
// be older than the last attempt.
bool MainWindowFixture::waitForTree(
    const std::function<bool(const AccessibleTree &)> &holds, std::chrono::milliseconds patience)
{
    return waitUntil(
        [&] {
            const auto tree = bus.treeOf(app.pid());
            if (tree)
                lastTree = *tree;
            return tree && holds(*tree);
        },
        patience);
}

void MainWindowFixture::waitForShown(const QString &role, const QString &name)
{
    ASSERT_TRUE(waitForTree([&](const AccessibleTree &tree) { return tree.find(role, name).has_value(); }))
        << described(role, name) << " did not show\n"
        << lastTree.dump();
}

// The wait would hold at once if the named object already had the focus, so name one that the key
// has yet to reach.
void MainWindowFixture::pressMovingFocusTo(const QString &key, const QString &role, const QString &name)
{
    ASSERT_TRUE(xdotool({ "key", key }));
    ASSERT_TRUE(waitForTree([&](const AccessibleTree &tree) { return isFocused(tree, role, name); }))
        << key.toStdString() << " did not take the focus to " << described(role, name) << "\n"
        << lastTree.dump();
}

void MainWindowFixture::scrollIntoSight(const QString &role, const QString &name)
{
    const auto placed = [&](const AccessibleTree &tree) {
        const auto node = tree.findAnywhere(role, name);
        return tree.find("frame", "Parlora") && node && !node->extents.isEmpty();
    };
    for (int turned = 0; turned < longestScroll; ++turned) {
        ASSERT_TRUE(waitForTree(placed)) << described(role, name) << " has no place on screen\n" << lastTree.dump();
        const QRect window = lastTree.find("frame", "Parlora")->extents;
        const QRect before = lastTree.findAnywhere(role, name)->extents;
        // The whole object has to lie inside the window, not just a part of it, so an object
        // taller than the window cannot pass.
        if (lastTree.find(role, name) && window.contains(before))
            return;
        const QPoint middle = window.center();
        ASSERT_TRUE(xdotool({ "mousemove", QString::number(middle.x()), QString::number(middle.y()) }));
        // Buttons 4 and 5 are the wheel's up and down.
        ASSERT_TRUE(xdotool({ "click", before.top() > middle.y() ? "5" : "4" }));
        // Without this wait the next turn would measure the old place and turn the wheel once too
        // often.
        ASSERT_TRUE(waitForTree([&](const AccessibleTree &tree) {
            return placed(tree) && tree.findAnywhere(role, name)->extents != before;
        })) << "the wheel did not move "
            << described(role, name) << "\n"
            << lastTree.dump();
    }
    FAIL() << "the wheel never brought " << described(role, name) << " into sight\n" << lastTree.dump();
}

void MainWindowFixture::pointAt(const QString &role, const QString &name)
{
    ASSERT_NO_FATAL_FAILURE(scrollIntoSight(role, name));
    // The lookup holds a value: scrollIntoSight returns without failure only after the same lookup
    // in this same tree.
    const QPoint middle = lastTree.find(role, name)->extents.center();
    ASSERT_TRUE(xdotool({ "mousemove", QString::number(middle.x()), QString::number(middle.y()) }));
}

void MainWindowFixture::click(const QString &role, const QString &name)
{
    ASSERT_NO_FATAL_FAILURE(pointAt(role, name));
    ASSERT_TRUE(xdotool({ "click", "1" }));
}

void MainWindowFixture::typeSecret(const QString &secret)
{
    const QString path = home.filePath("typed");
    QFile file(path);
    // Bytes written are compared with UTF-16 units, so the secret must be ASCII: "é" is 2 bytes
    // but 1 unit and would fail here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(secret.toUtf8()) == secret.size());
    // Closing flushes the buffer, so that xdotool finds the text on disk.
    file.close();
    ASSERT_TRUE(xdotool({ "type", "--file", path }));
    QFile::remove(path);
}

} // namespace parlora::test
