/*
 * Checks the X11 global hotkeys with real key events: xdotool sends keys to the display, and the
 * fixture turns each `activated` signal into a line of text in `events`, which the tests compare
 * with the presses and releases they expect. That nothing more came can't be awaited directly, so
 * a marker key is tapped after the keys under test and its release ends the wait. The
 * parameterised suite holds a shortcut across a keyboard change, and further tests cover a
 * combination taken by another client and the accelerator parser.
 */
#include "src/platform/x11/X11Accelerator.h"
#include "src/platform/x11/X11GlobalHotkeys.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <optional>

using namespace parlora;
using namespace parlora::platform;

namespace {

// ASSERT_EQ returns from this function only: a failed tool marks the test as failed, but the
// caller goes on.
void xdotool(const QStringList &args)
{
    ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString();
}

// Looks at the first keysym of each keycode, the one typed without modifiers, so a keysym found
// only in a shifted column isn't matched. Returns 0 when there is no match; X keycodes start at 8,
// so 0 is no real key.
xcb_keycode_t keycodeOf(xcb_connection_t *connection, xcb_keysym_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // Both ends count: a range of 8 to 255 gives 248 keycodes, which fits the request's 8-bit
    // count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, std::uint8_t(count)), nullptr);
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t found = 0;
    for (int i = 0; i < count && found == 0; ++i) {
        // The reply is one flat table. With 7 keysyms per keycode, the row of i = 2 starts at
        // index 14.
        if (keysyms[std::size_t(i) * mapping->keysyms_per_keycode] == keysym)
            found = xcb_keycode_t(setup->min_keycode + i);
    }
    free(mapping);
    return found;
}

class GlobalHotkeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hotkeys = x11::createGlobalHotkeys();
        ASSERT_TRUE(hotkeys);
        // The marker only sets its flag and stays out of `events`, so tests can compare the whole
        // list after waiting with it.
        QObject::connect(hotkeys.get(), &GlobalHotkeys::activated, [this](const QString &accelerator, KeyEvent event) {
            if (accelerator == marker)
                markerReleased = event.state == KeyState::Released;
            else
                events.append(accelerator + (event.state == KeyState::Pressed ? " down" : " up"));
        });
    }

    // The X grab answers at once.
    Result<Done, QString> grab(const QString &accelerator)
    {
        // Still empty if the callback hasn't run when grab() returns, which is then reported as an
        // error.
        std::optional<Result<Done, QString>> answer;
        hotkeys->grab(
            ShortcutRole::Dictate, accelerator, [&](Result<Done, QString> result) { answer = std::move(result); });
        return answer ? *std::move(answer) : err(QStringLiteral("no answer"));
    }

    // Taps a key grabbed for the purpose and waits for its release. Key events reach us in the
    // order they happen, so anything due from an earlier key has arrived by then.
    void waitForEarlierKeys()
    {
        // One test may come here three times, so grabbing the same accelerator again has to
        // succeed.
        ASSERT_TRUE(grab(marker).ok());
        // An earlier call leaves this true, and the wait would end at once.
        markerReleased = false;
        xdotool({ "key", marker });
        ASSERT_TRUE(test::waitUntil([&] { return markerReleased; }));
    }

    const QString marker = "F9";
    std::unique_ptr<GlobalHotkeys> hotkeys;
    QStringList events;
    bool markerReleased = false;
};

TEST_F(GlobalHotkeysTest, AHeldCombinationGivesOnePressAndOneRelease)
{
    ASSERT_TRUE(grab("CommandOrControl+Shift+Space").ok());
    xdotool({ "keydown", "ctrl+shift+space" });
    ASSERT_TRUE(test::waitUntil([&] { return !events.isEmpty(); }));
    test::runFor(std::chrono::milliseconds(1500)); // well past the key repeat delay
    // The modifiers go up first: the release is still recognised by its key.
    xdotool({ "keyup", "ctrl" });
    xdotool({ "keyup", "shift" });
    xdotool({ "keyup", "space" });
    // At least 2, not exactly 2: surplus events then reach the full comparison below, which shows
    // them, instead of timing out here.
    ASSERT_TRUE(test::waitUntil([&] { return events.size() >= 2; }));
    waitForEarlierKeys();
    EXPECT_EQ(events, (QStringList { "CommandOrControl+Shift+Space down", "CommandOrControl+Shift+Space up" }));
}

TEST_F(GlobalHotkeysTest, WorksWithCapsLockOnAndStopsAfterRelease)
{
    ASSERT_TRUE(grab("F8").ok());
    // X counts Caps Lock as a modifier, so a grab of F8 with no modifiers doesn't match by itself
    // while the lock is on.
    xdotool({ "key", "Caps_Lock" });
    xdotool({ "key", "F8" });
    // The lock belongs to the display and would outlast the test.
    xdotool({ "key", "Caps_Lock" });
    ASSERT_TRUE(test::waitUntil([&] { return events.size() == 2; }));

    hotkeys->release("F8");
    xdotool({ "key", "F8" });
    waitForEarlierKeys();
    EXPECT_EQ(events, (QStringList { "F8 down", "F8 up" }));
}

TEST_F(GlobalHotkeysTest, AQuickTapKeepsItsOwnTimesWhileTheAppIsBusy)
{
    ASSERT_TRUE(grab("F7").ok());
    QList<KeyEvent> taps;
    // A second listener beside the fixture's, because `events` drops the time each event carries.
    QObject::connect(hotkeys.get(), &GlobalHotkeys::activated, [&](const QString &accelerator, KeyEvent event) {
        if (accelerator != "F7")
            return;
        taps.append(event);
        if (event.state == KeyState::Pressed)
            QThread::msleep(1000); // a start that keeps the app from reading the release
    });
    xdotool({ "key", "F7" });
    ASSERT_TRUE(test::waitUntil([&] { return taps.size() == 2; }));
    // The handler sleeps 1000 ms between the two reads, so times taken on reading would lie at
    // least 1000 apart. A smaller gap shows that they come from the key events.
    EXPECT_LT(taps[1].at - taps[0].at, 1000) << "the release was timed when the app read it";
    EXPECT_GE(taps[1].at - taps[0].at, 0);
}

void setxkbmap(const QStringList &args)
{
    ASSERT_EQ(QProcess::execute("setxkbmap", args), 0) << args.join(' ').toStdString();
}

// Swaps what two keys type through the core protocol, as xmodmap does.
void swapKeys(xcb_connection_t *connection, xcb_keysym_t one, xcb_keysym_t other)
{
    // Both keys are looked up before the first change, which would alter the answer.
    const xcb_keycode_t keys[] = { keycodeOf(connection, one), keycodeOf(connection, other) };
    QList<xcb_keysym_t> rows[2];
    std::uint8_t perKeycode = 0;
    for (int i = 0; i < 2; ++i) {
        xcb_get_keyboard_mapping_reply_t *mapping
            = xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, keys[i], 1), nullptr);
        ASSERT_TRUE(mapping);
        perKeycode = mapping->keysyms_per_keycode;
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        rows[i] = QList<xcb_keysym_t>(keysyms, keysyms + perKeycode);
        free(mapping);
    }
    // Each key gets the other's whole row, shifted columns included: key 0 takes rows[1] and key 1
    // takes rows[0].
    for (int i = 0; i < 2; ++i)
        xcb_change_keyboard_mapping(connection, 1, keys[i], perKeycode, rows[1 - i].constData());
    // The change requests have no reply. Asking for one flushes them and waits until the server
    // has handled them in order.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); // round trip
}

// A keyboard change that keeps the shortcut's key where it was, or one that moves it.
struct LayoutChange {
    const char *name;
    const char *accelerator;
    xcb_keysym_t keysym;
    void (*apply)(xcb_connection_t *);
    // Compared with the keycodes found before and after the change, so a wrong entry fails instead
    // of testing another case.
    bool keyMoves;
};

// GoogleTest finds this overload by its argument type; without it, messages would show the struct
// as raw bytes.
void PrintTo(const LayoutChange &change, std::ostream *out)
{
    *out << change.name;
}

class GlobalHotkeysLayoutTest : public GlobalHotkeysTest, public ::testing::WithParamInterface<LayoutChange>
{
protected:
    void TearDown() override
    {
        setxkbmap({ "us" }); // the display is shared with later tests
        xcb_disconnect(connection);
    }

    // The key that types `keysym` now, by its keycode, which xdotool takes as is.
    QString keyOf(xcb_keysym_t keysym) const { return QString::number(keycodeOf(connection, keysym)); }

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
};

TEST_P(GlobalHotkeysLayoutTest, AHeldShortcutIsReleasedOnceAcrossALayoutChangeAndThenFollowsTheKey)
{
    const LayoutChange change = GetParam();
    const QString accelerator = change.accelerator;
    const QStringList onePress { accelerator + " down", accelerator + " up" };
    ASSERT_TRUE(grab(accelerator).ok());
    // Kept as a keycode, because the keysym may sit on another key after the change, and the key
    // to let go is the one that went down.
    const QString heldKey = keyOf(change.keysym);
    xdotool({ "keydown", "ctrl+shift+" + heldKey });
    ASSERT_TRUE(test::waitUntil([&] { return !events.isEmpty(); }));

    change.apply(connection);
    xdotool({ "keyup", "ctrl+shift" });
    xdotool({ "keyup", heldKey });
    waitForEarlierKeys();
    ASSERT_EQ(events, onePress);

    const QString newKey = keyOf(change.keysym);
    // On a us keyboard, for example, dvorak types d with the key that typed h before, so the two
    // differ.
    ASSERT_EQ(newKey != heldKey, change.keyMoves) << "not a case of " << change.name;
    xdotool({ "key", "ctrl+shift+" + newKey });
    waitForEarlierKeys();
    EXPECT_EQ(events, onePress + onePress);
    if (change.keyMoves) {
        xdotool({ "key", "ctrl+shift+" + heldKey });
        waitForEarlierKeys();
        // Two rounds of press and release make 4; a grab left on the old key would make it 6.
        EXPECT_EQ(events.size(), 4) << "the key of the old layout is still the shortcut";
    }
}

void german(xcb_connection_t *)
{
    setxkbmap({ "de" });
}

void dvorak(xcb_connection_t *)
{
    setxkbmap({ "us", "-variant", "dvorak" });
}

void swapDAndH(xcb_connection_t *connection)
{
    swapKeys(connection, 'd', 'h');
}

// ' ' and 'd' work as keysyms because Latin-1 keysyms equal their character codes. The names
// become part of the test names, so they need plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Layouts, GlobalHotkeysLayoutTest,
    ::testing::Values(LayoutChange { "KeyStays", "CommandOrControl+Shift+Space", ' ', german, false },
        LayoutChange { "KeyMoves", "CommandOrControl+Shift+D", 'd', dvorak, true },
        LayoutChange { "KeyRemapped", "CommandOrControl+Shift+D", 'd', swapDAndH, true }),
    [](const ::testing::TestParamInfo<LayoutChange> &test) { return std::string(test.param.name); });

TEST_F(GlobalHotkeysTest, ACombinationAnotherClientHoldsIsRefusedWithoutSideEffects)
{
    // Another X client, holding Alt+Shift+D.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const xcb_keycode_t d = keycodeOf(other, 'd');
    ASSERT_NE(d, 0);
    xcb_grab_key(other, 1, root, XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT, d, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Makes sure the server has this grab before ours is tried; otherwise ours might come first
    // and win.
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr)); // round trip

    auto refused = grab("Alt+Shift+D");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Alt+Shift+D is already used by another app.");

    // Nothing of ours is left behind: once the other client lets go, the grab succeeds.
    xcb_disconnect(other);
    // Polled, because the server drops the grabs of a closed connection in its own time.
    EXPECT_TRUE(test::waitUntil([&] { return grab("Alt+Shift+D").ok(); }));
}

TEST(X11Accelerator, ParsesTheCatalogAndRejectsTheRest)
{
    using x11::KeyCombination;
    using x11::parseAccelerator;
    EXPECT_EQ(parseAccelerator("CommandOrControl+Shift+Space").value(),
        (KeyCombination { XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, 0x20 }));
    EXPECT_EQ(parseAccelerator("CommandOrControl+Alt+Space").value(),
        (KeyCombination { XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, 0x20 }));
    // The letter gives the lower-case keysym; Shift appears only in the mask.
    EXPECT_EQ(parseAccelerator("CommandOrControl+Shift+D").value(),
        (KeyCombination { XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, 'd' }));
    EXPECT_EQ(parseAccelerator("Alt+Shift+D").value(), (KeyCombination { XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT, 'd' }));
    EXPECT_EQ(parseAccelerator("F8").value(), (KeyCombination { 0, 0xffc5 }));
    EXPECT_EQ(parseAccelerator("Escape").value(), (KeyCombination { 0, 0xff1b }));
    // "D+Shift" has known parts only, but the key has to come last.
    for (const char *invalid : { "", "Shift+", "Hyper+D", "Shift+Enterprise", "F25", "D+Shift" })
        EXPECT_FALSE(parseAccelerator(invalid).ok()) << invalid;
}

} // namespace
