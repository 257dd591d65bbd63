#include "x11startup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vantrel {

namespace {

enum Atom { StartupInfoBegin, StartupInfo, StartupId, ActiveWindow, Utf8String };
constexpr const char *kAtomNames[] = { "_NET_STARTUP_INFO_BEGIN", "_NET_STARTUP_INFO",
    "_NET_STARTUP_ID", "_NET_ACTIVE_WINDOW", "UTF8_STRING" };

// A launch that its program did not end is ended after this long, as other launchers do.
constexpr int kLaunchTimeoutMs = 30000;

// XInput 2's device events, whose time follows the event type and the device.
constexpr uint16_t kXiKeyPress = 2;
constexpr uint16_t kXiButtonRelease = 5;
constexpr uint16_t kXiTouchBegin = 18;
constexpr uint16_t kXiTouchEnd = 20;

// The screen number of the display name (":0.1" is screen 1).
int screenOfDisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

} // namespace

X11Startup *X11Startup::instance()
{
    static X11Startup *const notifier = []() -> X11Startup * {
        auto *application
            = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!application || !application->connection())
            return nullptr;
        auto *made = new X11Startup(application->connection());
        QCoreApplication::instance()->installNativeEventFilter(made);
        return made;
    }();
    return notifier;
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
    for (int i = 0; i < 5; ++i)
        m_atomCookies[i]
            = xcb_intern_atom(connection, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i])
                  .sequence;
    m_inputCookie = xcb_query_extension(connection, 15, "XInputExtension").sequence;
    xcb_flush(connection);
}

uint32_t X11Startup::atom(int which)
{
    if (m_atoms[which] == 0) {
        xcb_intern_atom_reply_t *reply
            = xcb_intern_atom_reply(m_connection, { m_atomCookies[which] }, nullptr);
        if (reply)
            m_atoms[which] = reply->atom;
        free(reply);
    }
    return m_atoms[which];
}

bool X11Startup::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type >= XCB_KEY_PRESS && type <= XCB_BUTTON_RELEASE) {
        // Key and button events hold their time right after the sequence number.
        m_lastInputTime = reinterpret_cast<const xcb_button_press_event_t *>(event)->time;
        return false;
    }
    if (type != XCB_GE_GENERIC)
        return false;
    const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
    if (m_inputOpcode < 0) {
        xcb_query_extension_reply_t *reply
            = xcb_query_extension_reply(m_connection, { m_inputCookie }, nullptr);
        m_inputOpcode = reply && reply->present ? reply->major_opcode : 0;
        free(reply);
    }
    if (m_inputOpcode == 0 || generic->extension != m_inputOpcode)
        return false;
    const uint16_t kind = generic->event_type;
    if ((kind >= kXiKeyPress && kind <= kXiButtonRelease) || kind == kXiTouchBegin
        || kind == kXiTouchEnd) {
        uint32_t time = 0;
        std::memcpy(&time, reinterpret_cast<const char *>(event) + 12, sizeof time);
        m_lastInputTime = time;
    }
    return false;
}

QByteArray X11Startup::quoted(const QByteArray &value)
{
    if (!value.contains(' ') && !value.contains('"') && !value.contains('\\') && !value.isEmpty())
        return value;
    QByteArray text("\"");
    for (const char c : value) {
        if (c == '"' || c == '\\')
            text.append('\\');
        text.append(c);
    }
    return text.append('"');
}

uint32_t X11Startup::timeOf(const QByteArray &startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const uint32_t time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

QByteArray X11Startup::begin(const QString &title, const QString &programPath, bool byRequest)
{
    const QByteArray binary = QFileInfo(programPath).fileName().toUtf8();
    QByteArray id = QByteArrayLiteral("vantrel-") + QByteArray::number(::getpid()) + "-"
        + QByteArray::number(++m_count) + "-"
        + QByteArray::number(QRandomGenerator::global()->generate(), 16);
    // Without an input event's time the window manager applies its own rule; a time of another
    // event would tell it the wrong one.
    if (!byRequest && m_lastInputTime != 0)
        id += "_TIME" + QByteArray::number(m_lastInputTime);
    const QByteArray name = title.isEmpty() ? binary : title.toUtf8();
    send("new: ID=" + quoted(id) + " NAME=" + quoted(name) + " BIN=" + quoted(binary)
        + " SCREEN=" + QByteArray::number(m_screen));
    return id;
}

void X11Startup::end(const QByteArray &id)
{
    send("remove: ID=" + quoted(id));
}

void X11Startup::endLater(const QByteArray &id)
{
    QTimer::singleShot(kLaunchTimeoutMs, QCoreApplication::instance(), [this, id] { end(id); });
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

void X11Startup::activate(QWidget *window, const QByteArray &startupId)
{
    // Without an id the toolkit's own request, with the time of its last event, is all there is.
    if (startupId.isEmpty())
        return;
    setStartupId(window, startupId);
    // Asked as the application itself (source 1), with the user's time of the other start (0,
    // "unknown", for an id without one).
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = uint32_t(window->winId());
    event.type = atom(ActiveWindow);
    event.data.data32[0] = 1;
    event.data.data32[1] = timeOf(startupId);
    xcb_send_event(m_connection, 0, m_root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&event));
    // The other start maps no window of its own: its launch ends here.
    end(startupId);
}

} // namespace vantrel
