/*
 * Asks the X server, over Qt's own connection, where a window's own area begins on its root
 * window, then reads the margins set by the window manager. Each question waits for its answer, so
 * a call blocks for up to four round trips. A failed question about the place gives nothing;
 * missing margins only count as zero.
 */
#include "x11frame.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vantrel {

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

QMargins frameExtents(xcb_connection_t *connection, xcb_window_t window)
{
    static constexpr char kName[] = "_NET_FRAME_EXTENTS";
    const ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(kName)), kName), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    const ReplyPtr<xcb_get_property_reply_t> property(xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16)
        return {};
    // Left, right, top, bottom.
    const auto *sides = static_cast<const uint32_t *>(xcb_get_property_value(property.get()));
    // QMargins takes left, top, right, bottom: a property of 1, 2, 30, 4 becomes left 1, top 30,
    // right 2, bottom 4.
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

} // namespace

std::optional<X11Frame> askX11Frame(const QWidget &window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Checked before winId(), which would otherwise make the native window.
    if (!x11 || !x11->connection() || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    const auto id = xcb_window_t(window.winId());
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry)
        return std::nullopt;
    // The window's own origin is translated, as the geometry's x and y count from its parent,
    // which may be the manager's frame.
    const ReplyPtr<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
    if (!place)
        return std::nullopt;
    return X11Frame { QPoint(place->dst_x, place->dst_y), frameExtents(connection, id) };
}

} // namespace vantrel
