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
    for (const Case &c : {
             // WM_CLASS as these apps set it on X11
             Case { u"lxterminal", u"Lxterminal", PasteChord::ctrlShiftV },
             Case { u"xfce4-terminal", u"Xfce4-terminal", PasteChord::ctrlShiftV },
             Case { u"gnome-terminal-server", u"Gnome-terminal", PasteChord::ctrlShiftV },
             Case { u"Alacritty", u"Alacritty", PasteChord::ctrlShiftV },
             Case { u"st-256color", u"St", PasteChord::ctrlShiftV },
             Case { u"xterm", u"XTerm", PasteChord::shiftInsert },
             Case { u"xterm", u"UXTerm", PasteChord::shiftInsert },
             Case { u"urxvt", u"URxvt", PasteChord::shiftInsert },
             // an instance renamed by the user (xterm -name) still has its class
             Case { u"scratchpad", u"XTerm", PasteChord::shiftInsert },
             Case { u"dropdown", u"kitty", PasteChord::ctrlShiftV },
             // a Wayland app id, given as both names
             Case { u"org.gnome.Console", u"org.gnome.Console", PasteChord::ctrlShiftV },
             // not terminals
             Case { u"focus_target", u"focus_target", PasteChord::ctrlV },
             Case { u"Navigator", u"firefox-esr", PasteChord::ctrlV },
             Case { u"xterminal-like", u"Terminally", PasteChord::ctrlV },
             Case { u"", u"", PasteChord::ctrlV },
         }) {
        EXPECT_EQ(pasteChordForWindowClass({ c.instance, c.windowClass }), c.chord)
            << QString::fromUtf16(c.instance).toStdString() << " / " << QString::fromUtf16(c.windowClass).toStdString();
    }
}

} // namespace
