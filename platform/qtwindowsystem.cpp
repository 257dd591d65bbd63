#include "qtwindowsystem.h"

#include "childenvironment.h"
#include "desktopconnection.h"
#include "logcategories.h"
#include "startupmessage.h"
#include "x11frame.h"

#include <QPointer>
#include <QWidget>

namespace vantrel {

QtWindowSystem::QtWindowSystem(
    DesktopConnection &desktop, QByteArray ownStartupId, QByteArray ownToken)
    : m_desktop(desktop)
    , m_ownStartupId(std::move(ownStartupId))
    , m_ownToken(std::move(ownToken))
{
}

void QtWindowSystem::activate(QWidget *window, const QByteArray &activationId)
{
    if (X11Startup *x11 = m_desktop.startup()) {
        if (!activationId.isEmpty()) {
            x11->setStartupId(window, activationId);
            x11->requestActivation(window, startupIdTime(activationId));
            // The other start maps no window of its own: its launch ends here.
            x11->end(activationId);
            return;
        }
        // The toolkit's own request carries the time of this program's last event, which a
        // window manager that keeps the focus from being stolen may find older than the focused
        // window's; a fresh time of the server is later than any of the user's actions.
        QPointer<QWidget> asking(window);
        m_desktop.listener()->askTime([x11, asking](uint32_t now) {
            if (asking)
                x11->requestActivation(asking, now);
        });
    } else if (WaylandTokens *wayland = m_desktop.tokens(); wayland && !activationId.isEmpty()) {
        wayland->activate(window->windowHandle(), activationId);
    }
}

std::optional<QRect> QtWindowSystem::frameOnScreen(const QWidget &window)
{
    const std::optional<X11Frame> x11 = askX11Frame(window);
    if (!x11)
        return std::nullopt;
    return QRect(x11->topLeft, window.size()).marginsAdded(x11->extents);
}

bool QtWindowSystem::windowsPlaceThemselves()
{
    return !m_desktop.onWayland();
}

bool QtWindowSystem::toolkitDrawsTitleBars()
{
    return m_desktop.onWayland();
}

void QtWindowSystem::showingOwnWindow(QWidget *window)
{
    // Spent by this window: never handed on, nor taken by the toolkit for a later activation.
    qunsetenv(kStartupIdVariable);
    qunsetenv(kActivationTokenVariable);
    if (X11Startup *x11 = m_desktop.startup(); x11 && !m_ownStartupId.isEmpty())
        x11->setStartupId(window, m_ownStartupId);
}

void QtWindowSystem::shownOwnWindow(QWidget *window)
{
    if (X11Startup *x11 = m_desktop.startup()) {
        if (!m_ownStartupId.isEmpty())
            x11->end(m_ownStartupId);
    } else if (!m_ownToken.isEmpty()) {
        if (WaylandTokens *wayland = m_desktop.tokens())
            wayland->activate(window->windowHandle(), m_ownToken);
        else
            qCInfo(lcLaunch, "No activation tokens: the window does not ask to be activated");
    }
    m_ownStartupId.clear();
    m_ownToken.clear();
}

} // namespace vantrel
