#include "src/platform/x11/XTestPasteKeys.h"

#include "src/platform/x11/Logging.h"

#include <QByteArray>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include <poll.h>

namespace parlora::platform::x11 {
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

// Waits until the X server has an event for us or `deadline` passes; false on the deadline.
bool awaitEvent(Display *display, std::chrono::steady_clock::time_point deadline)
{
    while (XPending(display) == 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            return false;
        pollfd connection { ConnectionNumber(display), POLLIN, 0 };
        if (poll(&connection, 1, int(left.count())) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

// XKB tells every change of the modifiers that held keys set, so the wait ends on the release.
void waitForModifiersUp(Display *display)
{
    int opcode = 0, eventBase = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor))
        return;
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbModifierBaseMask, XkbModifierBaseMask);
    // Read after selecting, so that a release between the two still arrives as an event.
    XkbStateRec state {};
    XkbGetState(display, XkbUseCoreKbd, &state);
    unsigned held = state.base_mods;

    const auto deadline = std::chrono::steady_clock::now() + modifierPatience;
    while (held != 0 && awaitEvent(display, deadline)) {
        XkbEvent event {};
        XNextEvent(display, &event.core);
        if (event.type == eventBase + XkbEventCode && event.any.xkb_type == XkbStateNotify)
            held = event.state.base_mods;
    }
}

bool sendKey(Display *display, KeyCode code, bool down)
{
    std::this_thread::sleep_for(pacing);
    return XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime) != 0;
}

} // namespace

PasteChord focusedPasteChord()
{
    return PasteChord::ctrlV;
}

Result<Done, HostError> pressPasteKeys(PasteChord chord)
{
    DisplayHandle display(XOpenDisplay(nullptr));
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor)) {
        qCWarning(lcX11) << "no XTEST: display" << qgetenv("DISPLAY");
        return err(HostError { HostError::Kind::permission_needed, noKeyboardAccess });
    }

    // Clients match Ctrl+V by keysym, so find "v" in the current layout (not fixed on Dvorak).
    const KeyCode control = XKeysymToKeycode(display.get(), XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(display.get(), XK_Shift_L);
    KeyCode v = XKeysymToKeycode(display.get(), XK_v);
    if (v == 0)
        v = vPositionKeycode;
    if (control == 0 || shift == 0)
        return err(HostError::failure(QStringLiteral("The keyboard has no Control or Shift key.")));
    const bool withShift = chord == PasteChord::ctrlShiftV;

    waitForModifiersUp(display.get());
    const bool pressed = sendKey(display.get(), control, true) && (!withShift || sendKey(display.get(), shift, true));
    const bool clicked = pressed && sendKey(display.get(), v, true) && sendKey(display.get(), v, false);
    const bool shiftReleased = !withShift || sendKey(display.get(), shift, false);
    const bool released = sendKey(display.get(), control, false) && shiftReleased;
    // The pause before the restore must start once the server has the keys.
    XSync(display.get(), False);

    if (!pressed || !released || !clicked)
        return err(HostError::failure(QStringLiteral("The paste keys could not be sent.")));
    return Done {};
}

} // namespace parlora::platform::x11
