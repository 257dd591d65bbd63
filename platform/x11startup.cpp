#include "x11startup.h"

#include "logcategories.h"
#include "startupmessage.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vantrel {

namespace {

enum Atom { StartupInfoBegin, StartupInfo, StartupId, ActiveWindow, Utf8String, AtomCount };
constexpr const char *kAtomNames[AtomCount] = { "_NET_STARTUP_INFO_BEGIN", "_NET_STARTUP_INFO",
    "_NET_STARTUP_ID", "_NET_ACTIVE_WINDOW", "UTF8_STRING" };

// The screen number of the display name (":0.1" is screen 1).
int screenOfDisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

} // namespace

std::unique_ptr<X11Startup> X11Startup::ofThisDisplay()
{
    auto *application
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!application || !application->connection())
        return nullptr;
    return std::make_unique<X11Startup>(application->connection());
}

X11Startup::X11Startup(xcb_connection_t *connection)
    : m_connection(connection)
    , m_screen(screenOfDisplay())
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; screens.rem && i < m_screen; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        m_screen = 0;
    }
    m_root = screens.data->root;
    // Asked now, answered by the time the first start needs them: no round trip at a click.
    for (int i = 0; i < AtomCount; ++i)
        m_atomCookies[i]
            = xcb_intern_atom(connection, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i])
                  .sequence;
    xcb_flush(connection);
}

uint32_t X11Startup::atom(int which)
{
    if (m_atoms[which] == 0) {
        xcb_intern_atom_reply_t *reply
            = xcb_intern_atom_reply(m_connection, { m_atomCookies[which] }, nullptr);
        if (reply)
            m_atoms[which] = reply->atom;
        else
            qCInfo(lcLaunch, "The X server did not answer for the atom %s", kAtomNames[which]);
        std::free(reply);
    }
    return m_atoms[which];
}

QByteArray X11Startup::newId(uint32_t time)
{
    QByteArray id = QByteArrayLiteral("vantrel-") + QByteArray::number(::getpid()) + '-'
        + QByteArray::number(++m_count) + '-'
        + QByteArray::number(QRandomGenerator::global()->generate(), 16);
    // Without an input event's time the window manager applies its own rule; a time of another
    // event would tell it the wrong one.
    if (time != 0)
        id += "_TIME" + QByteArray::number(time);
    return id;
}

void X11Startup::announce(const QByteArray &id, const QString &title, const QString &programPath)
{
    const QByteArray binary = QFileInfo(programPath).fileName().toUtf8();
    // The window class lets the window manager end the launch when the program's window maps,
    // for a program that does not end it itself.
    send(startupMessage("new",
        { { "ID", id }, { "NAME", title.isEmpty() ? binary : title.toUtf8() }, { "BIN", binary },
            { "WMCLASS", binary }, { "SCREEN", QByteArray::number(m_screen) } }));
}

void X11Startup::end(const QByteArray &id)
{
    send(startupMessage("remove", { { "ID", id } }));
}

void X11Startup::send(const QByteArray &message)
{
    if (m_messageWindow == 0) {
        // The messages' own window, never mapped: it tells receivers whose messages they are.
        m_messageWindow = xcb_generate_id(m_connection);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_messageWindow, m_root, -100, -100,
            1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
            &overrideRedirect);
    }
    // Sent in pieces of 20 bytes, the first as _NET_STARTUP_INFO_BEGIN, the rest as
    // _NET_STARTUP_INFO; the text ends with its terminating zero byte.
    const QByteArray text = message + '\0';
    for (qsizetype at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = m_messageWindow;
        event.type = atom(at == 0 ? StartupInfoBegin : StartupInfo);
        std::memcpy(
            event.data.data8, text.constData() + at, std::min<qsizetype>(20, text.size() - at));
        xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_PROPERTY_CHANGE,
            reinterpret_cast<const char *>(&event));
    }
    xcb_flush(m_connection);
}

void X11Startup::setStartupId(QWidget *window, const QByteArray &startupId)
{
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, uint32_t(window->winId()),
        atom(StartupId), atom(Utf8String), 8, uint32_t(startupId.size()), startupId.constData());
    xcb_flush(m_connection);
}

void X11Startup::requestActivation(QWidget *window, uint32_t time)
{
    // Asked as the application itself (source 1), with the time of the user's action.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = uint32_t(window->winId());
    event.type = atom(ActiveWindow);
    event.data.data32[0] = 1;
    event.data.data32[1] = time;
    xcb_send_event(m_connection, 0, m_root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

} // namespace vantrel
