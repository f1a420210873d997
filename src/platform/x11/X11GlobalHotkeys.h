#pragma once

#include "src/platform/GlobalHotkeys.h"
#include "src/platform/x11/X11Accelerator.h"

#include <QAbstractNativeEventFilter>
#include <QHash>

#include <xcb/xcb.h>

#include <memory>

namespace parlora::platform::x11 {

// Passive key grabs on the root window, read from Qt's own X connection.
class X11GlobalHotkeys final : public GlobalHotkeys, public QAbstractNativeEventFilter
{
public:
    X11GlobalHotkeys(xcb_connection_t *connection, xcb_window_t root);
    ~X11GlobalHotkeys() override;

    void grab(ShortcutRole role, const QString &accelerator, Callback<Done, QString> done) override;
    void release(const QString &accelerator) override;
    QString desktopTrigger(const QString &) const override { return {}; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    Result<Done, QString> grabNow(const QString &accelerator);

    struct Grab {
        KeyCombination combination;
        xcb_keycode_t keycode = 0;
    };

    bool grabKey(xcb_keycode_t keycode, std::uint16_t modifiers);
    void ungrabKey(xcb_keycode_t keycode, std::uint16_t modifiers);
    void readKeyboardLayout();
    void regrabAll();
    xcb_keycode_t keycodeOf(std::uint32_t keysym) const;
    qint64 serverMilliseconds(xcb_timestamp_t time);

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    std::uint8_t m_xkbEvent; // 0 without XKB: then core MappingNotify tells of keyboard changes
    std::uint8_t m_coreKeyboard = 0; // the XKB device whose keymap the grabs follow
    QHash<QString, Grab> m_grabs;
    QHash<xcb_keycode_t, QString> m_held; // key that went down -> the accelerator it pressed
    QHash<std::uint32_t, xcb_keycode_t> m_keycodes; // keysym -> first keycode that types it
    std::uint16_t m_numLockMask = 0;
    xcb_timestamp_t m_lastServerTime = 0;
    qint64 m_serverTime = 0;
};

// The X11 grab on the display we run on (XWayland's under Wayland, which reaches its windows only),
// or none when that display is no X11 one.
std::unique_ptr<GlobalHotkeys> createGlobalHotkeys();

} // namespace parlora::platform::x11
