/*
 * Checks which paste shortcut is chosen for a window from its instance and class names: one of two
 * terminal shortcuts when either name belongs to a known terminal, and plain Ctrl+V otherwise. A
 * single table holds the cases.
 */
#include "src/platform/WindowClassChord.h"

#include <gtest/gtest.h>

using namespace parlora;
using parlora::platform::pasteChordForWindowClass;

namespace {

TEST(WindowClassChord, TerminalsByInstanceOrClassInAnyCase)
{
    struct Case {
        const char16_t *instance;
        const char16_t *windowClass;
        PasteChord chord;
    };
    // Either name is enough: "scratchpad" with class XTerm still gives ShiftInsert. Containing a
    // terminal's name is not: "xterminal-like" stays with CtrlV, as do two empty names. Each entry
    // spells out Case because the loop deduces its list type from the elements.
    for (const Case &c : {
             // WM_CLASS as these apps set it on X11
             Case { u"lxterminal", u"Lxterminal", PasteChord::CtrlShiftV },
             Case { u"xfce4-terminal", u"Xfce4-terminal", PasteChord::CtrlShiftV },
             Case { u"gnome-terminal-server", u"Gnome-terminal", PasteChord::CtrlShiftV },
             Case { u"Alacritty", u"Alacritty", PasteChord::CtrlShiftV },
             Case { u"st-256color", u"St", PasteChord::CtrlShiftV },
             Case { u"xterm", u"XTerm", PasteChord::ShiftInsert },
             Case { u"xterm", u"UXTerm", PasteChord::ShiftInsert },
             Case { u"urxvt", u"URxvt", PasteChord::ShiftInsert },
             // an instance renamed by the user (xterm -name) still has its class
             Case { u"scratchpad", u"XTerm", PasteChord::ShiftInsert },
             Case { u"dropdown", u"kitty", PasteChord::CtrlShiftV },
             // a Wayland app id, given as both names
             Case { u"org.gnome.Console", u"org.gnome.Console", PasteChord::CtrlShiftV },
             // not terminals
             Case { u"focus_target", u"focus_target", PasteChord::CtrlV },
             Case { u"Navigator", u"firefox-esr", PasteChord::CtrlV },
             Case { u"xterminal-like", u"Terminally", PasteChord::CtrlV },
             Case { u"", u"", PasteChord::CtrlV },
         }) {
        // The names are converted for the message because a standard stream does not print
        // char16_t text.
        EXPECT_EQ(pasteChordForWindowClass({ c.instance, c.windowClass }), c.chord)
            << QString::fromUtf16(c.instance).toStdString() << " / " << QString::fromUtf16(c.windowClass).toStdString();
    }
}

} // namespace
