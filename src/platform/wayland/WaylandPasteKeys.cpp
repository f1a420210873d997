#include "src/platform/wayland/WaylandPasteKeys.h"

#include "src/platform/ToolProcess.h"
#include "src/platform/WindowClassChord.h"
#include "src/platform/linux/EvdevChord.h"
#include "src/platform/wayland/FocusedWindowClass.h"
#include "src/platform/wayland/Logging.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace parlora::platform::wayland {
namespace {

const QString noKeyboardTool
    = QStringLiteral("Typing into other apps on Wayland needs wtype or a running ydotool daemon.");

// The compositor adopts wtype's new keyboard a moment after its keymap arrives; a key pressed before
// that reaches the app only as already held when the keyboard enters, which apps do not act on. The
// pause before the key gives the adoption room even on a busy machine (sway lost 1 in 10 without it).
const QString adoptionPauseMs = QStringLiteral("100");

QStringList wtypeArguments(PasteChord chord)
{
    if (chord == PasteChord::CtrlShiftV)
        return { "-M", "ctrl", "-M", "shift", "-s", adoptionPauseMs, "-k", "v", "-m", "shift", "-m", "ctrl" };
    return { "-M", "ctrl", "-s", adoptionPauseMs, "-k", "v", "-m", "ctrl" };
}

// Linux input key codes, pressed (:1) and released (:0): ydotool sends them as they are.
QStringList ydotoolArguments(PasteChord chord)
{
    QStringList presses { QStringLiteral("key") };
    QStringList releases;
    for (const int key : linux_input::evdevChord(chord)) {
        presses.append(QStringLiteral("%1:1").arg(key));
        releases.prepend(QStringLiteral("%1:0").arg(key));
    }
    return presses + releases;
}

// The socket of the ydotool daemon, where its versions put it; none when it does not run.
std::optional<QString> ydotoolSocket()
{
    const QStringList places { qEnvironmentVariable("YDOTOOL_SOCKET"),
        QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral(".ydotool_socket")),
        QStringLiteral("/tmp/.ydotool_socket") };
    for (const QString &place : places) {
        if (!place.isEmpty() && QFileInfo::exists(place))
            return place;
    }
    return std::nullopt;
}

struct KeyTool {
    QString program;
    ToolRun run;
};

std::vector<KeyTool> keyTools(PasteChord chord)
{
    std::vector<KeyTool> tools;
    if (toolInstalled(QStringLiteral("wtype")))
        tools.push_back({ QStringLiteral("wtype"), { .arguments = wtypeArguments(chord) } });
    if (const auto socket = ydotoolSocket(); socket && toolInstalled(QStringLiteral("ydotool"))) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("YDOTOOL_SOCKET"), *socket);
        tools.push_back(
            { QStringLiteral("ydotool"), { .arguments = ydotoolArguments(chord), .environment = environment } });
    }
    return tools;
}

} // namespace

PasteChord focusedPasteChord()
{
    const std::optional<QString> windowClass = focusedWindowClass();
    return windowClass ? pasteChordForWindowClass({ *windowClass }) : PasteChord::CtrlV;
}

Result<Done, HostError> pressPasteKeys(PasteChord chord)
{
    // wtype fails at once, typing nothing, where the compositor lacks its protocol (GNOME, KDE):
    // ydotool may still reach the app then.
    for (const KeyTool &tool : keyTools(chord)) {
        if (auto typed = runTool(tool.program, tool.run); typed)
            return Done {};
        else
            qCInfo(lcWayland) << "the paste keys did not go out:" << typed.error();
    }
    return err(HostError { HostError::Kind::Unavailable, noKeyboardTool });
}

} // namespace parlora::platform::wayland
