/*
 * Picks a paste chord by looking up a window's names in a fixed table of terminal emulators, which
 * commonly take Ctrl+V as input for the program inside them and paste with another chord. An app
 * outside the table gets Ctrl+V. The table's length is part of its type, so adding an entry means
 * raising the count as well.
 */
#include "src/platform/WindowClassChord.h"

#include <algorithm>
#include <array>
#include <utility>

namespace parlora::platform {
namespace {

// Terminal emulators by the instance or class (X11) and app id (Wayland) they set.
constexpr std::array<std::pair<const char16_t *, PasteChord>, 31> terminalClasses { {
    { u"alacritty", PasteChord::CtrlShiftV },
    { u"com.gexperts.tilix", PasteChord::CtrlShiftV },
    { u"com.mitchellh.ghostty", PasteChord::CtrlShiftV },
    { u"foot", PasteChord::CtrlShiftV },
    { u"footclient", PasteChord::CtrlShiftV },
    { u"gnome-terminal", PasteChord::CtrlShiftV },
    { u"gnome-terminal-server", PasteChord::CtrlShiftV },
    { u"guake", PasteChord::CtrlShiftV },
    { u"kgx", PasteChord::CtrlShiftV },
    { u"kitty", PasteChord::CtrlShiftV },
    { u"konsole", PasteChord::CtrlShiftV },
    { u"lxterminal", PasteChord::CtrlShiftV },
    { u"mate-terminal", PasteChord::CtrlShiftV },
    { u"org.gnome.console", PasteChord::CtrlShiftV },
    { u"org.gnome.ptyxis", PasteChord::CtrlShiftV },
    { u"org.gnome.terminal", PasteChord::CtrlShiftV },
    { u"org.kde.konsole", PasteChord::CtrlShiftV },
    { u"org.wezfurlong.wezterm", PasteChord::CtrlShiftV },
    { u"qterminal", PasteChord::CtrlShiftV },
    { u"sakura", PasteChord::CtrlShiftV },
    { u"st", PasteChord::CtrlShiftV },
    { u"st-256color", PasteChord::CtrlShiftV },
    { u"terminator", PasteChord::CtrlShiftV },
    { u"terminology", PasteChord::CtrlShiftV },
    { u"tilda", PasteChord::CtrlShiftV },
    { u"tilix", PasteChord::CtrlShiftV },
    { u"xfce4-terminal", PasteChord::CtrlShiftV },
    // These bind no key to the clipboard; Shift+Insert pastes the primary selection.
    { u"rxvt", PasteChord::ShiftInsert },
    { u"urxvt", PasteChord::ShiftInsert },
    { u"uxterm", PasteChord::ShiftInsert },
    { u"xterm", PasteChord::ShiftInsert },
} };

} // namespace

PasteChord pasteChordForWindowClass(std::initializer_list<QStringView> names)
{
    // The whole table is searched for one name before the next is tried, so the caller's order
    // decides: "xterm" then "kitty" gives Shift+Insert, and the reverse gives Ctrl+Shift+V.
    for (QStringView name : names) {
        // Apart from case the whole name must match: "Konsole" is found, "konsole-dev" is not. No
        // name is in the table twice, so the order of its entries does not affect the result.
        const auto known = std::find_if(terminalClasses.begin(), terminalClasses.end(),
            [&](const auto &entry) { return name.compare(QStringView(entry.first), Qt::CaseInsensitive) == 0; });
        if (known != terminalClasses.end())
            return known->second;
    }
    // Reached when no name is known, and also for an empty list.
    return PasteChord::CtrlV;
}

} // namespace parlora::platform
