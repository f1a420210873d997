#include "src/platform/WindowClassChord.h"
#include "src/platform/x11/Logging.h"
#include "src/platform/x11/XTestPasteKeys.h"

#include <QList>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace parlora::platform::x11 {
namespace {

// A window manager's frame holds the client a level or two down.
constexpr int frameDepth = 3;
// WM_CLASS is two short names; anything longer is cut off, which only matters to no known class.
constexpr std::uint32_t classLength = 256;

struct ConnectionCloser {
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> own(Reply *reply)
{
    return { reply, &std::free };
}

// WM_CLASS: the instance and the class, each ended by a NUL. None on a window without one, or one
// that has gone meanwhile.
std::optional<QList<QString>> windowClass(xcb_connection_t *connection, xcb_window_t window)
{
    auto reply = own(xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, classLength / 4), nullptr));
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return std::nullopt;
    const QByteArray value(
        static_cast<const char *>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
    QList<QString> names;
    for (const QByteArray &name : value.split('\0'))
        names << QString::fromLatin1(name);
    return names;
}

struct Tree {
    xcb_window_t parent = XCB_NONE;
    QList<xcb_window_t> children;
};

std::optional<Tree> treeOf(xcb_connection_t *connection, xcb_window_t window)
{
    auto reply = own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!reply)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(reply.get());
    return Tree { reply->parent,
        QList<xcb_window_t>(children, children + xcb_query_tree_children_length(reply.get())) };
}

std::optional<QList<QString>> classBelow(xcb_connection_t *connection, xcb_window_t window, int depth)
{
    if (auto names = windowClass(connection, window))
        return names;
    const std::optional<Tree> tree = depth > 0 ? treeOf(connection, window) : std::nullopt;
    if (!tree)
        return std::nullopt;
    // Topmost first: a frame stacks its client above its decorations.
    for (qsizetype index = tree->children.size() - 1; index >= 0; --index) {
        if (auto names = classBelow(connection, tree->children.at(index), depth - 1))
            return names;
    }
    return std::nullopt;
}

// The focus may rest on a child of the app's window or on the window manager's frame around it:
// walk up to the window that carries WM_CLASS, and from a frame down to its client.
std::optional<QList<QString>> focusedClass(xcb_connection_t *connection)
{
    auto focus = own(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return std::nullopt;
    xcb_window_t topLevel = XCB_NONE;
    for (xcb_window_t window = focus->focus; window != XCB_NONE;) {
        if (auto names = windowClass(connection, window))
            return names;
        const std::optional<Tree> tree = treeOf(connection, window);
        if (!tree || tree->parent == XCB_NONE) // the root
            break;
        topLevel = window;
        window = tree->parent;
    }
    if (topLevel == XCB_NONE) // the root: no app has the focus
        return std::nullopt;
    return classBelow(connection, topLevel, frameDepth);
}

} // namespace

PasteChord focusedPasteChord()
{
    const std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()))
        return PasteChord::CtrlV;
    const std::optional<QList<QString>> names = focusedClass(connection.get());
    if (!names || names->size() < 2)
        return PasteChord::CtrlV;
    qCDebug(lcX11) << "paste target" << *names;
    return pasteChordForWindowClass({ names->at(0), names->at(1) });
}

} // namespace parlora::platform::x11
