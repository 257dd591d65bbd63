#include "desktoplaunch.h"

#include "appscope.h"
#include "waylandtokens.h"
#include "x11startup.h"

#include <QGuiApplication>
#include <QWindow>

namespace vantrel {

namespace {

// How long a start waits at most for the compositor's token; without one it starts all the same.
constexpr int kTokenTimeoutMs = 200;

// The window that received the input event asking for the start.
QWindow *inputWindow()
{
    if (QWindow *focused = QGuiApplication::focusWindow())
        return focused;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->isVisible() && !window->transientParent())
            return window;
    }
    return nullptr;
}

} // namespace

void DesktopLaunch::watchInput()
{
    // On Wayland the toolkit keeps the last input event's serial itself.
    X11Startup::instance();
}

DesktopLaunch::Ids DesktopLaunch::begin(const LaunchRequest &request, const QString &programPath)
{
    Ids ids;
    if (X11Startup *x11 = X11Startup::instance()) {
        // The request's own id serves the start it asked for; its launcher announced it.
        ids.startupId = request.activationId.isEmpty()
            ? x11->begin(request.title, programPath, request.byRequest)
            : request.activationId;
    } else if (!request.activationId.isEmpty()) {
        ids.activationToken = request.activationId; // not X11: a token
    } else if (WaylandTokens *wayland = WaylandTokens::instance()) {
        ids.activationToken
            = wayland->requestToken(inputWindow(), request.byRequest, kTokenTimeoutMs);
    }
    return ids;
}

void DesktopLaunch::started(const Ids &ids, pid_t pid, const QString &programPath)
{
    if (X11Startup *x11 = X11Startup::instance(); x11 && !ids.startupId.isEmpty())
        x11->endLater(ids.startupId);
    AppScopes::place(pid, programPath);
}

void DesktopLaunch::failed(const Ids &ids)
{
    if (X11Startup *x11 = X11Startup::instance(); x11 && !ids.startupId.isEmpty())
        x11->end(ids.startupId);
}

} // namespace vantrel
