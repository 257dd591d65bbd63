/*
 * Hears windows map, and learns the server's time, over a second X connection that is read without
 * blocking once it is open. The first watch selects events on the root window; a window found to
 * be mapped gets a Query, whose replies are taken in the order asked and handed to the watches as
 * one MappedWindow. process() drives this from the descriptor's notifier, taking turns between
 * events and replies. The last watch to end takes the selections back, while the connection stays
 * open for the next. Once the connection has failed or been lost, no other is tried.
 */
#include "x11listener.h"

#include "logcategories.h"

#include <QLibrary>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace vantrel {

namespace {

template <typename Reply> struct Freed
{
    Reply *reply = nullptr;
    ~Freed() { std::free(reply); }
};

// Takes the answer to \a sequence when it has come: true then, with the reply (or none, after
// an error) in \a reply.
template <typename Reply>
bool answered(xcb_connection_t *connection, unsigned int sequence, Reply **reply)
{
    void *got = nullptr;
    xcb_generic_error_t *error = nullptr;
    // An error counts as an answer and leaves the reply null: the query of a window gone meanwhile
    // then ends, where waiting on would hold up all queries behind it.
    if (!xcb_poll_for_reply(connection, sequence, &got, &error))
        return false;
    std::free(error);
    *reply = static_cast<Reply *>(got);
    return true;
}

// Waits for the server, so it is used only while the connection opens. The 0 has the server make
// an atom it does not know yet, so that a program setting the property later uses this same atom.
uint32_t internedAtom(xcb_connection_t *connection, const char *name)
{
    Freed<xcb_intern_atom_reply_t> atom { xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr) };
    return atom.reply ? atom.reply->atom : 0;
}

} // namespace

// The XRes requests, from libxcb-res, resolved when the listener's connection opens: linked in,
// the library would load at every start of the program.
struct X11Listener::XRes
{
    QLibrary library { QStringLiteral("xcb-res"), 0 };
    xcb_extension_t *extension = nullptr;
    decltype(&::xcb_res_query_version) queryVersion = nullptr;
    decltype(&::xcb_res_query_version_reply) queryVersionReply = nullptr;
    decltype(&::xcb_res_query_client_ids) queryClientIds = nullptr;
    decltype(&::xcb_res_query_client_ids_ids_iterator) idsIterator = nullptr;
    decltype(&::xcb_res_client_id_value_next) next = nullptr;
    decltype(&::xcb_res_client_id_value_value) value = nullptr;
    decltype(&::xcb_res_client_id_value_value_length) valueLength = nullptr;

    // Stops at the first name missing. open() then drops the whole object, so a kept one has all
    // its pointers set.
    bool load()
    {
        if (!library.load())
            return false;
        const auto resolve = [this](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                library.resolve(name));
            return function != nullptr;
        };
        return resolve(extension, "xcb_res_id") && resolve(queryVersion, "xcb_res_query_version")
            && resolve(queryVersionReply, "xcb_res_query_version_reply")
            && resolve(queryClientIds, "xcb_res_query_client_ids")
            && resolve(idsIterator, "xcb_res_query_client_ids_ids_iterator")
            && resolve(next, "xcb_res_client_id_value_next")
            && resolve(value, "xcb_res_client_id_value_value")
            && resolve(valueLength, "xcb_res_client_id_value_value_length");
    }
};

// Its address is its entry in m_watches, put there by watchMaps() and taken out by its own
// destructor. As it refers to the listener, it must end before the listener does.
class X11Listener::Watch : public MapWatch
{
public:
    Watch(X11Listener &listener, std::function<void(const MappedWindow &)> mapped)
        : m_listener(listener)
        , mapped(std::move(mapped))
    {
    }
    ~Watch() override { m_listener.endWatch(this); }
    X11Listener &m_listener;
    std::function<void(const MappedWindow &)> mapped;
};

X11Listener::X11Listener() = default;

X11Listener::~X11Listener()
{
    close();
}

bool X11Listener::open()
{
    if (m_connection)
        return true;
    if (m_failed)
        return false;
    int screen = 0;
    m_connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(m_connection)) {
        qCInfo(lcLaunch,
            "No connection of its own to the X server: launches end by their "
            "program's end or their time limit only");
        // xcb_connect gives an object even when it fails, and that one has to be ended too.
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        m_failed = true;
        return false;
    }
    auto xres = std::make_unique<XRes>();
    // Asked ahead of the atoms, so that the answer is likely in by the time xcb_get_extension_data
    // needs it.
    if (xres->load())
        xcb_prefetch_extension_data(m_connection, xres->extension);
    else
        xres.reset();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The display's name picks the screen: one ending in ".1" gives 1, and the loop steps once to
    // the second root.
    for (int i = 0; screens.rem && i < screen; ++i)
        xcb_screen_next(&screens);
    m_root = screens.rem ? screens.data->root : 0;
    // A window of its own, never mapped, whose property changes tell the server's time.
    m_timeWindow = xcb_generate_id(m_connection);
    // The values must stand in the order of their mask bits: override-redirect comes before the
    // event mask.
    const uint32_t values[] = { 1, XCB_EVENT_MASK_PROPERTY_CHANGE };
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_timeWindow, m_root, -100, -100, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
        XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    m_pidAtom = internedAtom(m_connection, "_NET_WM_PID");
    m_startupIdAtom = internedAtom(m_connection, "_NET_STARTUP_ID");
    const xcb_query_extension_reply_t *res
        = xres ? xcb_get_extension_data(m_connection, xres->extension) : nullptr;
    if (res && res->present) {
        // Client ids need version 1.2 of the extension.
        Freed<xcb_res_query_version_reply_t> version { xres->queryVersionReply(
            m_connection, xres->queryVersion(m_connection, 1, 2), nullptr) };
        // 1.2 and 2.0 pass, 1.1 does not; m_xres then stays null and queryMapped() leaves the
        // client question out.
        if (version.reply
            && (version.reply->server_major > 1
                || (version.reply->server_major == 1 && version.reply->server_minor >= 2)))
            m_xres = std::move(xres);
    }
    if (!m_xres)
        qCInfo(lcLaunch,
            "The X server has no XRes 1.2: a program's windows are known by their "
            "_NET_WM_PID and _NET_STARTUP_ID only");
    // The connection's own descriptor, handed back before the connection closes it.
    m_readable = WatchedDescriptor(xcb_get_file_descriptor(m_connection), [this] { process(); });
    xcb_flush(m_connection);
    return true;
}

// Drops what was still awaited: pending time calls are never made. The watches stay listed, as
// their owners end them, and endWatch() then finds no connection to talk to.
void X11Listener::close()
{
    m_readable.release();
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
    m_queries.clear();
    m_selected.clear();
    m_queried.clear();
    m_timeAsked.clear();
}

std::unique_ptr<MapWatch> X11Listener::watchMaps(std::function<void(const MappedWindow &)> mapped)
{
    if (!open())
        return nullptr;
    auto watch = std::make_unique<Watch>(*this, std::move(mapped));
    m_watches.push_back(watch.get());
    // A further watch finds the root selected already and shares its events.
    if (m_watches.size() == 1)
        selectOnRoot(true);
    return watch;
}

void X11Listener::endWatch(Watch *watch)
{
    m_watches.remove(watch);
    if (m_watches.empty() && m_connection)
        selectOnRoot(false);
}

void X11Listener::selectOnRoot(bool on)
{
    // Only while a launch waits: every window made on the screen wakes this program then.
    const uint32_t rootMask = on ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : 0;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootMask);
    if (!on) {
        const uint32_t none = 0;
        for (const uint32_t window : std::as_const(m_selected))
            xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &none);
        // Forgotten with the last watch, so that a window looked at in this round can be reported
        // again in the next.
        m_selected.clear();
        m_queried.clear();
    }
    xcb_flush(m_connection);
}

void X11Listener::askTime(std::function<void(uint32_t)> now)
{
    if (!open())
        return;
    // Each call causes one property change, and changes are reported in order, so the oldest entry
    // belongs to the next event.
    m_timeAsked.push_back(std::move(now));
    // Appending nothing still changes the property, and the server stamps the change.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_timeWindow, XCB_ATOM_WM_NAME,
        XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(m_connection);
}

void X11Listener::process()
{
    if (!m_connection)
        return;
    // Taking replies may read events from the socket, and the other way round: both until
    // neither finds more.
    bool progress = true;
    while (progress) {
        progress = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            handle(event);
            std::free(event);
            progress = true;
        }
        // takeReplies() stands first so that it runs even when events were found; the other way
        // round, || would skip it.
        progress = takeReplies() || progress;
    }
    // Looked at only after the loop, so that events read before the connection broke are still
    // handled.
    if (xcb_connection_has_error(m_connection)) {
        qCInfo(lcLaunch, "The X server closed the listener's connection");
        close();
        m_failed = true;
        return;
    }
    // Sends what the handlers asked for. Polling does not flush, so without this the replies might
    // never come.
    xcb_flush(m_connection);
}

void X11Listener::handle(const void *message)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client; without it they match the same cases.
    switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto *created = static_cast<const xcb_create_notify_event_t *>(message);
        if (m_watches.empty() || created->parent != m_root)
            return;
        // Its own map is heard wherever a window manager puts it; mapped already before the
        // selection took hold, the attributes tell.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, created->window, XCB_CW_EVENT_MASK, &mask);
        m_selected.insert(created->window);
        Query query { created->window };
        query.attributes = xcb_get_window_attributes(m_connection, created->window).sequence;
        m_queries.push_back(query);
        return;
    }
    // Comes from the window's own selection or, for a child of the root, from the root's, which
    // also covers windows made before the watch began.
    case XCB_MAP_NOTIFY:
        if (!m_watches.empty())
            queryMapped(static_cast<const xcb_map_notify_event_t *>(message)->window);
        return;
    case XCB_DESTROY_NOTIFY:
        m_selected.remove(static_cast<const xcb_destroy_notify_event_t *>(message)->window);
        return;
    case XCB_PROPERTY_NOTIFY: {
        const auto *changed = static_cast<const xcb_property_notify_event_t *>(message);
        if (changed->window != m_timeWindow || m_timeAsked.empty())
            return;
        // Taken off the queue before the call, so that the function may itself ask for the time
        // again.
        const std::function<void(uint32_t)> now = std::move(m_timeAsked.front());
        m_timeAsked.pop_front();
        now(changed->time);
        return;
    }
    default:
        return; // errors of requests for windows gone meanwhile, and the rest
    }
}

void X11Listener::queryMapped(uint32_t window)
{
    // One map can be told up to three times, by the root, by the window itself and by its
    // attributes; only the first counts.
    if (m_queried.contains(window))
        return;
    m_queried.insert(window);
    if (m_selected.remove(window)) {
        const uint32_t none = 0;
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &none);
    }
    Query query { window };
    // Lengths count in units of four bytes: up to 1024 bytes of the startup id, and a single
    // number for the pid.
    query.startupId = xcb_get_property(
        m_connection, 0, window, m_startupIdAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256)
                          .sequence;
    query.pid
        = xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1).sequence;
    if (m_xres) {
        const xcb_res_client_id_spec_t spec { window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
        query.client = m_xres->queryClientIds(m_connection, 1, &spec).sequence;
    }
    m_queries.push_back(query);
}

bool X11Listener::takeReplies()
{
    bool progress = false;
    while (!m_queries.empty()) {
        Query &query = m_queries.front();
        // A sequence of 0 means not asked. A query with attributes only finds out whether a new
        // window is mapped already; if so, queryMapped() puts a second one at the end of the
        // queue.
        if (query.attributes != 0) {
            xcb_get_window_attributes_reply_t *got = nullptr;
            if (!answered(m_connection, query.attributes, &got))
                return progress;
            const Freed<xcb_get_window_attributes_reply_t> attributes { got };
            // Copied because pop_front() ends the query that the reference names.
            const uint32_t window = query.window;
            m_queries.pop_front();
            progress = true;
            if (attributes.reply && attributes.reply->map_state != XCB_MAP_STATE_UNMAPPED
                && !m_watches.empty())
                queryMapped(window);
            continue;
        }
        // Answers come in the order asked: once the last is in, so are the others.
        xcb_get_property_reply_t *startupId = nullptr;
        xcb_get_property_reply_t *pid = nullptr;
        xcb_res_query_client_ids_reply_t *client = nullptr;
        // The client question, if asked, went out last: with startup id 41, pid 42 and client 43,
        // an answer to 43 means that 41 and 42 can be taken without waiting.
        if (query.client != 0 ? !answered(m_connection, query.client, &client)
                              : !answered(m_connection, query.pid, &pid))
            return progress;
        if (query.client != 0)
            answered(m_connection, query.pid, &pid);
        answered(m_connection, query.startupId, &startupId);
        const Freed<xcb_get_property_reply_t> startupIdReply { startupId };
        const Freed<xcb_get_property_reply_t> pidReply { pid };
        const Freed<xcb_res_query_client_ids_reply_t> clientReply { client };
        MappedWindow mapped;
        mapped.window = query.window;
        m_queries.pop_front();
        progress = true;
        if (startupId && startupId->format == 8)
            mapped.startupId
                = QByteArray(static_cast<const char *>(xcb_get_property_value(startupId)),
                    xcb_get_property_value_length(startupId));
        // Format 32 and 4 bytes mean exactly one number; a property that is not set has format 0
        // and leaves wmPid at 0.
        if (pid && pid->format == 32 && xcb_get_property_value_length(pid) == 4)
            mapped.wmPid = int(*static_cast<const uint32_t *>(xcb_get_property_value(pid)));
        if (client) {
            for (xcb_res_client_id_value_iterator_t ids = m_xres->idsIterator(client); ids.rem;
                 m_xres->next(&ids)) {
                // A process id is one 32-bit value; entries of another kind or length are passed
                // over.
                if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
                    && m_xres->valueLength(ids.data) == 1)
                    mapped.clientPid = int(*m_xres->value(ids.data));
            }
        }
        // A watch may end inside its call.
        const std::list<Watch *> watches = m_watches;
        for (Watch *watch : watches) {
            // An earlier call may have ended a watch further on in the copy, leaving its pointer
            // dangling, so each is looked up in the live list first. A watch begun during these
            // calls is not in the copy and does not hear of this window.
            if (std::find(m_watches.begin(), m_watches.end(), watch) != m_watches.end())
                watch->mapped(mapped);
        }
    }
    return progress;
}

} // namespace vantrel
