#include "src/platform/WindowClassChord.h"

#include <algorithm>
#include <array>
#include <utility>

namespace parlora::platform {
namespace {

// Terminal emulators by the instance or class (X11) and app id (Wayland) they set.
constexpr std::array<std::pair<const char16_t *, PasteChord>, 31> terminalClasses { {
    { u"alacritty", PasteChord::ctrlShiftV },
    { u"com.gexperts.tilix", PasteChord::ctrlShiftV },
    { u"com.mitchellh.ghostty", PasteChord::ctrlShiftV },
    { u"foot", PasteChord::ctrlShiftV },
    { u"footclient", PasteChord::ctrlShiftV },
    { u"gnome-terminal", PasteChord::ctrlShiftV },
    { u"gnome-terminal-server", PasteChord::ctrlShiftV },
    { u"guake", PasteChord::ctrlShiftV },
    { u"kgx", PasteChord::ctrlShiftV },
    { u"kitty", PasteChord::ctrlShiftV },
    { u"konsole", PasteChord::ctrlShiftV },
    { u"lxterminal", PasteChord::ctrlShiftV },
    { u"mate-terminal", PasteChord::ctrlShiftV },
    { u"org.gnome.console", PasteChord::ctrlShiftV },
    { u"org.gnome.ptyxis", PasteChord::ctrlShiftV },
    { u"org.gnome.terminal", PasteChord::ctrlShiftV },
    { u"org.kde.konsole", PasteChord::ctrlShiftV },
    { u"org.wezfurlong.wezterm", PasteChord::ctrlShiftV },
    { u"qterminal", PasteChord::ctrlShiftV },
    { u"sakura", PasteChord::ctrlShiftV },
    { u"st", PasteChord::ctrlShiftV },
    { u"st-256color", PasteChord::ctrlShiftV },
    { u"terminator", PasteChord::ctrlShiftV },
    { u"terminology", PasteChord::ctrlShiftV },
    { u"tilda", PasteChord::ctrlShiftV },
    { u"tilix", PasteChord::ctrlShiftV },
    { u"xfce4-terminal", PasteChord::ctrlShiftV },
    // These bind no key to the clipboard; Shift+Insert pastes the primary selection.
    { u"rxvt", PasteChord::shiftInsert },
    { u"urxvt", PasteChord::shiftInsert },
    { u"uxterm", PasteChord::shiftInsert },
    { u"xterm", PasteChord::shiftInsert },
} };

} // namespace

PasteChord pasteChordForWindowClass(std::initializer_list<QStringView> names)
{
    for (QStringView name : names) {
        const auto known = std::find_if(terminalClasses.begin(), terminalClasses.end(),
            [&](const auto &entry) { return name.compare(QStringView(entry.first), Qt::CaseInsensitive) == 0; });
        if (known != terminalClasses.end())
            return known->second;
    }
    return PasteChord::ctrlV;
}

} // namespace parlora::platform
