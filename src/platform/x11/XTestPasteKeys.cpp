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

// The chord as keycodes of the current layout: the modifiers in the order they go down, then the key.
struct ChordKeys {
    KeyCode first = 0;
    KeyCode second = 0; // none when 0
    KeyCode key = 0;
};

Result<ChordKeys, HostError> chordKeys(Display *display, PasteChord chord)
{
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode insert = XKeysymToKeycode(display, XK_Insert);
    // Clients match Ctrl+V by keysym, so find "v" in the current layout (not fixed on Dvorak).
    KeyCode v = XKeysymToKeycode(display, XK_v);
    if (v == 0)
        v = vPositionKeycode;
    if (control == 0 || shift == 0 || (chord == PasteChord::ShiftInsert && insert == 0))
        return err(HostError::failure(QStringLiteral("The keyboard lacks the keys that paste.")));
    switch (chord) {
    case PasteChord::CtrlV:
        return ChordKeys { control, 0, v };
    case PasteChord::CtrlShiftV:
        return ChordKeys { control, shift, v };
    case PasteChord::ShiftInsert:
        return ChordKeys { shift, 0, insert };
    }
    Q_UNREACHABLE();
}

} // namespace

Result<Done, HostError> pressPasteKeys(PasteChord chord)
{
    DisplayHandle display(XOpenDisplay(nullptr));
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor)) {
        qCWarning(lcX11) << "no XTEST: display" << qgetenv("DISPLAY");
        return err(HostError { HostError::Kind::PermissionNeeded, noKeyboardAccess });
    }

    const Result<ChordKeys, HostError> keys = chordKeys(display.get(), chord);
    if (!keys)
        return err(keys.error());
    const auto [first, second, key] = keys.value();

    waitForModifiersUp(display.get());
    const bool pressed = sendKey(display.get(), first, true) && (second == 0 || sendKey(display.get(), second, true));
    const bool clicked = pressed && sendKey(display.get(), key, true) && sendKey(display.get(), key, false);
    const bool secondReleased = second == 0 || sendKey(display.get(), second, false);
    const bool released = sendKey(display.get(), first, false) && secondReleased;
    // The pause before the restore must start once the server has the keys.
    XSync(display.get(), False);

    if (!pressed || !released || !clicked)
        return err(HostError::failure(QStringLiteral("The paste keys could not be sent.")));
    return Done {};
}

} // namespace parlora::platform::x11
