#include "src/platform/PasteKeys.h"
#include "src/platform/x11/Logging.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <memory>
#include <thread>

namespace parlora::platform {
namespace {

using namespace std::chrono_literals;

// Events are paced like a typist so that every client sees each one.
constexpr auto pacing = 20ms;
// A tap-to-stop may still hold the shortcut's modifiers; wait this long for the user to let go.
constexpr auto modifierPatience = 500ms;
// Keycode of the V position (evdev AB04), for a layout without a "v" keysym.
constexpr KeyCode vPositionKeycode = 55;

const QString noKeyboardAccess = QStringLiteral(
    "Allow Parlora to type into other apps: it needs an X11 desktop session with the XTEST extension.");

struct DisplayCloser {
    void operator()(Display *display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

bool inWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

bool anyModifierDown(Display *display)
{
    char keys[32];
    XQueryKeymap(display, keys);
    XModifierKeymap *map = XGetModifierMapping(display);
    bool down = false;
    for (int i = 0; i < 8 * map->max_keypermod && !down; ++i) {
        const KeyCode code = map->modifiermap[i];
        down = code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
    }
    XFreeModifiermap(map);
    return down;
}

void waitForModifiersUp(Display *display)
{
    QElapsedTimer waited;
    waited.start();
    while (anyModifierDown(display) && std::chrono::milliseconds(waited.elapsed()) < modifierPatience)
        std::this_thread::sleep_for(10ms);
}

bool sendKey(Display *display, KeyCode code, bool down)
{
    std::this_thread::sleep_for(pacing);
    return XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime) != 0;
}

} // namespace

Result<Done, QString> pressPasteKeys()
{
    // Under Wayland, XTest reaches only X clients; native apps would get nothing and the restore
    // would then take the text away. Leave it on the clipboard instead.
    if (inWaylandSession())
        return err(QStringLiteral("Typing into other apps isn't supported in a Wayland session yet."));

    DisplayHandle display(XOpenDisplay(nullptr));
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor)) {
        qCWarning(lcX11) << "no XTEST: display" << qgetenv("DISPLAY");
        return err(noKeyboardAccess);
    }

    // Clients match Ctrl+V by keysym, so find "v" in the current layout (not fixed on Dvorak).
    const KeyCode control = XKeysymToKeycode(display.get(), XK_Control_L);
    KeyCode v = XKeysymToKeycode(display.get(), XK_v);
    if (v == 0)
        v = vPositionKeycode;
    if (control == 0)
        return err(QStringLiteral("The keyboard has no Control key."));

    waitForModifiersUp(display.get());
    const bool pressed = sendKey(display.get(), control, true);
    const bool clicked = pressed && sendKey(display.get(), v, true) && sendKey(display.get(), v, false);
    const bool released = sendKey(display.get(), control, false);
    // The pause before the restore must start once the server has the keys.
    XSync(display.get(), False);

    if (!pressed || !released || !clicked)
        return err(QStringLiteral("The paste keys could not be sent."));
    return Done {};
}

} // namespace parlora::platform
