#include "src/platform/x11/X11GlobalHotkeys.h"

#include "src/platform/x11/Logging.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

// xkb.h names a struct member `explicit`.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace parlora::platform::x11 {
namespace {

constexpr std::uint32_t keysymNumLock = 0xff7f;
constexpr std::uint8_t badAccess = 10;
constexpr std::uint16_t modifierBits = 0xff;

template <typename Reply>
using ReplyHandle = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyHandle<Reply> own(Reply *reply)
{
    return ReplyHandle<Reply>(reply, &std::free);
}

// The first event code of XKB, or 0 when the server lacks it.
std::uint8_t useXkb(xcb_connection_t *connection)
{
    auto extension = own(xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr));
    if (!extension || !extension->supported)
        return 0;
    return xcb_get_extension_data(connection, &xcb_xkb_id)->first_event;
}

// A held key repeats as presses only, not as release/press pairs, so a release means the user let go.
void requestDetectableAutoRepeat(xcb_connection_t *connection)
{
    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    free(xcb_xkb_per_client_flags_reply(
        connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
}

// Once a client has turned XKB on, a layout switch reaches it only as an XKB event, never as a core
// MappingNotify. Qt selects these on the same connection already; this adds to its selection and
// never narrows it.
void selectKeyboardChanges(xcb_connection_t *connection)
{
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const std::uint16_t parts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    const xcb_xkb_select_events_details_t noDetails {};
    xcb_xkb_select_events_aux(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, &noDetails);
}

std::uint8_t coreKeyboardId(xcb_connection_t *connection)
{
    auto info = own(xcb_xkb_get_device_info_reply(connection,
        xcb_xkb_get_device_info(
            connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 0, 0, XCB_XKB_LED_CLASS_DFLT_XI_CLASS, XCB_XKB_ID_DFLT_XI_ID),
        nullptr));
    return info ? info->deviceID : 0;
}

// What every XKB event starts with: its kind and its device.
struct XkbEventHeader {
    std::uint8_t response_type;
    std::uint8_t xkbType;
    std::uint16_t sequence;
    xcb_timestamp_t time;
    std::uint8_t deviceID;
};

union XkbEvent {
    XkbEventHeader any;
    xcb_xkb_map_notify_event_t map;
};

// Each keyboard device reports its own changes; the core keyboard's are what grabs go by.
bool changesCoreKeymap(const XkbEvent &event, std::uint8_t coreKeyboard)
{
    if (event.any.deviceID != coreKeyboard)
        return false;
    switch (event.any.xkbType) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
        return true;
    case XCB_XKB_MAP_NOTIFY:
        return (event.map.changed & (XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP)) != 0;
    default:
        return false;
    }
}

} // namespace

X11GlobalHotkeys::X11GlobalHotkeys(xcb_connection_t *connection, xcb_window_t root)
    : m_connection(connection), m_root(root), m_xkbEvent(useXkb(connection))
{
    if (m_xkbEvent != 0) {
        requestDetectableAutoRepeat(m_connection);
        selectKeyboardChanges(m_connection);
        m_coreKeyboard = coreKeyboardId(m_connection);
    } else {
        qCWarning(lcX11) << "no XKB: held shortcuts may repeat";
    }
    readKeyboardLayout();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalHotkeys::~X11GlobalHotkeys()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Grab &grab : std::as_const(m_grabs))
        ungrabKey(grab.keycode, grab.combination.modifiers);
    xcb_flush(m_connection);
}

void X11GlobalHotkeys::readKeyboardLayout()
{
    m_keycodes.clear();
    m_numLockMask = 0;
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto mapping = own(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, std::uint8_t(count)), nullptr));
    if (!mapping)
        return;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    // Unshifted and shifted levels of the first group are what a grab by keycode types.
    for (int level = 0; level < std::min(perKeycode, 2); ++level) {
        for (int i = 0; i < count; ++i) {
            const xcb_keysym_t sym = keysyms[i * perKeycode + level];
            if (sym != 0 && !m_keycodes.contains(sym))
                m_keycodes.insert(sym, xcb_keycode_t(setup->min_keycode + i));
        }
    }

    const xcb_keycode_t numLock = keycodeOf(keysymNumLock);
    auto modifiers = own(xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!modifiers || numLock == 0)
        return;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int k = 0; k < modifiers->keycodes_per_modifier; ++k) {
            if (codes[modifier * modifiers->keycodes_per_modifier + k] == numLock)
                m_numLockMask = std::uint16_t(1u << modifier);
        }
    }
}

xcb_keycode_t X11GlobalHotkeys::keycodeOf(std::uint32_t keysym) const
{
    return m_keycodes.value(keysym, 0);
}

// A grab covers one exact modifier state, so take every CapsLock/NumLock variant of it.
bool X11GlobalHotkeys::grabKey(xcb_keycode_t keycode, std::uint16_t modifiers)
{
    const std::array<std::uint16_t, 4> locks { 0, XCB_MOD_MASK_LOCK, m_numLockMask,
        std::uint16_t(XCB_MOD_MASK_LOCK | m_numLockMask) };
    std::array<xcb_void_cookie_t, 4> cookies {};
    for (std::size_t i = 0; i < locks.size(); ++i)
        cookies[i] = xcb_grab_key_checked(m_connection, 1, m_root, std::uint16_t(modifiers | locks[i]), keycode,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // BadAccess means another client holds the combination; any refusal leaves it unusable.
    bool refused = false;
    for (const xcb_void_cookie_t &cookie : cookies) {
        if (auto error = own(xcb_request_check(m_connection, cookie))) {
            refused = true;
            if (error->error_code != badAccess)
                qCWarning(lcX11) << "grab refused with X error" << error->error_code;
        }
    }
    if (refused)
        ungrabKey(keycode, modifiers);
    return !refused;
}

void X11GlobalHotkeys::ungrabKey(xcb_keycode_t keycode, std::uint16_t modifiers)
{
    for (const std::uint16_t lock : { std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), m_numLockMask,
             std::uint16_t(XCB_MOD_MASK_LOCK | m_numLockMask) })
        xcb_ungrab_key(m_connection, keycode, m_root, std::uint16_t(modifiers | lock));
    xcb_flush(m_connection);
}

void X11GlobalHotkeys::grab(ShortcutRole, const QString &accelerator, Callback<Done, QString> done)
{
    done(grabNow(accelerator));
}

Result<Done, QString> X11GlobalHotkeys::grabNow(const QString &accelerator)
{
    if (m_grabs.contains(accelerator))
        return Done {};
    auto combination = parseAccelerator(accelerator);
    if (!combination)
        return err(combination.error());
    const xcb_keycode_t keycode = keycodeOf(combination.value().keysym);
    if (keycode == 0)
        return err("The keyboard has no key for " + accelerator + '.');
    if (!grabKey(keycode, combination.value().modifiers))
        return err(accelerator + " is already used by another app.");
    m_grabs.insert(accelerator, Grab { combination.value(), keycode });
    return Done {};
}

void X11GlobalHotkeys::release(const QString &accelerator)
{
    const auto it = m_grabs.constFind(accelerator);
    if (it == m_grabs.constEnd())
        return;
    ungrabKey(it->keycode, it->combination.modifiers);
    m_grabs.erase(it);
    m_held.removeIf([&](const auto &held) { return held.value() == accelerator; });
}

// A new layout may put the keys elsewhere: follow them. A key held meanwhile keeps its keycode, so
// its release is still matched through m_held.
void X11GlobalHotkeys::regrabAll()
{
    for (const Grab &grab : std::as_const(m_grabs))
        ungrabKey(grab.keycode, grab.combination.modifiers);
    readKeyboardLayout();
    for (auto it = m_grabs.begin(); it != m_grabs.end();) {
        it->keycode = keycodeOf(it->combination.keysym);
        if (it->keycode != 0 && grabKey(it->keycode, it->combination.modifiers)) {
            ++it;
        } else {
            qCWarning(lcX11) << "lost" << it.key() << "after a keyboard change";
            it = m_grabs.erase(it);
        }
    }
}

// Server times are 32 bits and wrap every 49.7 days: followed by their differences, they don't.
qint64 X11GlobalHotkeys::serverMilliseconds(xcb_timestamp_t time)
{
    m_serverTime += static_cast<qint32>(time - m_lastServerTime);
    m_lastServerTime = time;
    return m_serverTime;
}

bool X11GlobalHotkeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const std::uint8_t type = static_cast<const xcb_generic_event_t *>(message)->response_type & ~0x80;
    if (m_xkbEvent != 0 && type == m_xkbEvent) {
        if (changesCoreKeymap(*static_cast<const XkbEvent *>(message), m_coreKeyboard))
            regrabAll();
        return false;
    }
    switch (type) {
    case XCB_KEY_PRESS: {
        const auto *press = static_cast<const xcb_key_press_event_t *>(message);
        if (press->event != m_root)
            return false;
        const std::uint16_t state = press->state & modifierBits & ~(XCB_MOD_MASK_LOCK | m_numLockMask);
        for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it) {
            if (it->keycode == press->detail && it->combination.modifiers == state) {
                // Repeats press nothing more, nor does the key a new layout moved a held shortcut to.
                if (std::find(m_held.cbegin(), m_held.cend(), it.key()) == m_held.cend()) {
                    m_held.insert(press->detail, it.key());
                    emit activated(it.key(), { KeyState::Pressed, serverMilliseconds(press->time) });
                }
                return true;
            }
        }
        return false;
    }
    case XCB_KEY_RELEASE: {
        // The modifiers may already be up, so the key alone identifies the release.
        const auto *release = static_cast<const xcb_key_release_event_t *>(message);
        const QString accelerator = m_held.take(release->detail);
        if (accelerator.isEmpty())
            return false;
        emit activated(accelerator, { KeyState::Released, serverMilliseconds(release->time) });
        return true;
    }
    case XCB_MAPPING_NOTIFY:
        if (m_xkbEvent == 0 && static_cast<const xcb_mapping_notify_event_t *>(message)->request != XCB_MAPPING_POINTER)
            regrabAll();
        return false;
    default:
        return false;
    }
}

std::unique_ptr<GlobalHotkeys> createGlobalHotkeys()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        qCWarning(lcX11) << "global shortcuts need an X11 session; running on" << QGuiApplication::platformName();
        return nullptr;
    }
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    return std::make_unique<X11GlobalHotkeys>(connection, root);
}

} // namespace parlora::platform::x11
