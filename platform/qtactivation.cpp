/*
 * Takes the startup id and token from the environment at construction, then spends them on the
 * program's own first window. showingOwnWindow must run before shownOwnWindow, which clears both
 * members. Later requests bring their own id to activate, which tries X11 first and Wayland
 * otherwise.
 */
#include "qtactivation.h"

#include "childenvironment.h"
#include "waylandtokens.h"
#include "x11startup.h"

#include <QWidget>

namespace vantrel {

QtWindowActivation::QtWindowActivation()
    : m_ownStartupId(qgetenv(kStartupIdVariable))
    , m_ownToken(qgetenv(kActivationTokenVariable))
{
}

void QtWindowActivation::activate(QWidget *window, const QByteArray &activationId)
{
    if (X11Startup *x11 = X11Startup::instance())
        x11->activate(window, activationId);
    else if (WaylandTokens *wayland = WaylandTokens::instance())
        wayland->activate(window->windowHandle(), activationId);
}

void QtWindowActivation::showingOwnWindow(QWidget *window)
{
    // Spent by this window: never handed on, nor taken by the toolkit for a later activation.
    qunsetenv(kStartupIdVariable);
    qunsetenv(kActivationTokenVariable);
    if (X11Startup *x11 = X11Startup::instance(); x11 && !m_ownStartupId.isEmpty())
        x11->setStartupId(window, m_ownStartupId);
}

void QtWindowActivation::shownOwnWindow(QWidget *window)
{
    if (X11Startup *x11 = X11Startup::instance()) {
        if (!m_ownStartupId.isEmpty())
            x11->end(m_ownStartupId);
    } else if (!m_ownToken.isEmpty()) {
        // The window handle exists only once the native window has been created, hence after
        // showing.
        if (WaylandTokens *wayland = WaylandTokens::instance())
            wayland->activate(window->windowHandle(), m_ownToken);
    }
    // Cleared on either platform, so a second call finds nothing left to announce.
    m_ownStartupId.clear();
    m_ownToken.clear();
}

} // namespace vantrel
