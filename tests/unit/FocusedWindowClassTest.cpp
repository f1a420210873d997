/*
 * Feeds canned compositor replies to the two parsers that find the focused window's class, one for
 * Sway's tree and one for Hyprland's single window object. Both return an optional, and nullopt
 * covers a reply with no focused window as well as one that isn't JSON.
 */
#include "src/platform/wayland/FocusedWindowClass.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace parlora::platform::wayland;

namespace {

// The shape of `swaymsg -t get_tree`, cut down: outputs, workspaces, then windows, tiled or
// floating; a native window has an app id, an XWayland one a class.
QByteArray swayTree(const char *focusedWindow)
{
    // The caller's window lands among the floating nodes, after an unfocused tiled one, so the
    // search has to visit both lists and pass over gedit.
    return QByteArray(R"({"type":"root","focused":false,"nodes":[{"type":"output","focused":false,"nodes":[
        {"type":"workspace","focused":false,"nodes":[
            {"type":"con","focused":false,"app_id":"org.gnome.gedit","nodes":[]}],
         "floating_nodes":[)")
        + focusedWindow + "]}]}]}";
}

TEST(FocusedWindowClass, ReadsTheFocusedWindowOfTheSwayTree)
{
    EXPECT_EQ(focusedClassInSwayTree(swayTree(R"({"type":"con","focused":true,"app_id":"foot","nodes":[]})")), "foot");
    // A null app_id must not end the search for a name; the class in window_properties is used
    // instead.
    EXPECT_EQ(focusedClassInSwayTree(swayTree(R"({"type":"floating_con","focused":true,"app_id":null,
        "window_properties":{"class":"XTerm","instance":"xterm"},"nodes":[]})")),
        "XTerm")
        << "an XWayland window";
    EXPECT_EQ(
        focusedClassInSwayTree(swayTree(R"({"type":"con","focused":false,"app_id":"foot","nodes":[]})")), std::nullopt)
        << "the focus on an empty workspace";
    EXPECT_EQ(focusedClassInSwayTree("sway is restarting"), std::nullopt);
}

TEST(FocusedWindowClass, ReadsTheClassOfHyprlandsActiveWindow)
{
    EXPECT_EQ(classOfHyprlandWindow(R"({"address":"0x55d0","class":"kitty","title":"~","pid":812})"), "kitty");
    EXPECT_EQ(classOfHyprlandWindow("{}"), std::nullopt) << "no window is active";
    EXPECT_EQ(classOfHyprlandWindow("Invalid"), std::nullopt);
}

} // namespace
