#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

struct xcb_connection_t;
class QWidget;

namespace vantrel {

/// Startup notification over Qt's xcb connection: startup ids, "new:" and "remove:" on the root
/// window, and what this program's window tells of a launch (_NET_STARTUP_ID, _NET_ACTIVE_WINDOW).
class X11Startup
{
public:
    /// The startup notification of this program's X connection; none off X11.
    static std::unique_ptr<X11Startup> ofThisDisplay();
    explicit X11Startup(xcb_connection_t *connection);

    /// A fresh startup id; with \a time, the X server time of the input event that asked for the
    /// launch, in its "_TIME" (0: none).
    QByteArray newId(uint32_t time);
    /// Sends "new:" for the launch \a id of \a programPath titled \a title (the program's file
    /// name when empty); its window class is the program's file name.
    void announce(const QByteArray &id, const QString &title, const QString &programPath);
    /// Sends "remove:": the launch \a id is over.
    void end(const QByteArray &id);
    /// Tells the window manager that \a window is the one the launch \a startupId was for.
    void setStartupId(QWidget *window, const QByteArray &startupId);
    /// Asks the window manager to activate \a window for the user's action at X server time
    /// \a time (0: unknown), as the application itself.
    void requestActivation(QWidget *window, uint32_t time);

private:
    void send(const QByteArray &message);
    uint32_t atom(int which);

    xcb_connection_t *m_connection;
    uint32_t m_root = 0;
    int m_screen = 0;
    uint32_t m_messageWindow = 0;
    uint32_t m_atoms[5] {};
    unsigned int m_atomCookies[5] {};
    unsigned int m_count = 0;
};

} // namespace vantrel
