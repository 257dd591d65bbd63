#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QString>

#include <cstdint>

struct xcb_connection_t;
class QWidget;

namespace vantrel {

/// Startup notification on X11 over Qt's xcb connection: for each start a fresh id timed by the
/// input event that asked (seen by a native event filter), "new:" before the process starts and
/// "remove:" 30 s later for a program that does not end the launch itself.
class X11Startup : public QAbstractNativeEventFilter
{
public:
    /// The notifier of this program's X connection; null when the program does not run on X11.
    /// Made at the program's start, so that it sees the first input event.
    static X11Startup *instance();

    /// Sends "new:" for a start of \a programPath titled \a title (the program's file name when
    /// empty), and returns its id, with the last input event's time unless \a byRequest (no
    /// input event of this program asked for it). The "remove:" is asked for apart.
    QByteArray begin(const QString &title, const QString &programPath, bool byRequest);
    /// Ends the launch of \a id at once: its process could not be started.
    void end(const QByteArray &id);
    /// Ends the launch of \a id after the timeout.
    void endLater(const QByteArray &id);
    /// Puts \a window in front with the focus for \a startupId, another start's id: the window
    /// manager learns the id and the user's time it holds, and that launch ends. Without an id
    /// it leaves the request to the toolkit.
    void activate(QWidget *window, const QByteArray &startupId);
    /// Tells the window manager that \a window is the one the launch of \a startupId (not
    /// empty) was for.
    void setStartupId(QWidget *window, const QByteArray &startupId);

    /// The X server time of the last key or button event, or 0 before the first one.
    uint32_t lastInputTime() const { return m_lastInputTime; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    /// A startup message's value, quoted where it holds a blank, a quote or a backslash.
    static QByteArray quoted(const QByteArray &value);
    /// The _TIME part of a startup id, or 0.
    static uint32_t timeOf(const QByteArray &startupId);

private:
    explicit X11Startup(xcb_connection_t *connection);
    void send(const QByteArray &message);
    uint32_t atom(int which);

    xcb_connection_t *m_connection;
    uint32_t m_root = 0;
    int m_screen = 0;
    uint32_t m_messageWindow = 0;
    uint32_t m_atoms[5] {};
    unsigned int m_atomCookies[5] {};
    unsigned int m_inputCookie = 0;
    int m_inputOpcode = -1; // XInput's major opcode, -1 until known, 0 without it
    uint32_t m_lastInputTime = 0;
    unsigned int m_count = 0;
};

} // namespace vantrel
