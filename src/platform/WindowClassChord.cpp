#include "src/platform/WindowClassChord.h"

#include <algorithm>
#include <array>

namespace parlora::platform {
namespace {

// Terminal emulators that paste the clipboard on Ctrl+Shift+V, by the class or app id they set.
constexpr std::array terminalClasses {
    u"alacritty",
    u"foot",
    u"footclient",
    u"gnome-terminal-server",
    u"kitty",
    u"konsole",
    u"lxterminal",
    u"mate-terminal",
    u"org.gnome.console",
    u"org.gnome.terminal",
    u"org.kde.konsole",
    u"org.wezfurlong.wezterm",
    u"qterminal",
    u"sakura",
    u"terminator",
    u"terminology",
    u"tilix",
    u"xfce4-terminal",
};

} // namespace

PasteChord pasteChordForWindowClass(QStringView windowClass)
{
    const bool terminal = std::any_of(terminalClasses.begin(), terminalClasses.end(),
        [&](const char16_t *name) { return windowClass.compare(QStringView(name), Qt::CaseInsensitive) == 0; });
    return terminal ? PasteChord::ctrlShiftV : PasteChord::ctrlV;
}

} // namespace parlora::platform
