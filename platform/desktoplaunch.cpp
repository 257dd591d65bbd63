#include "desktoplaunch.h"

#include "appscope.h"

#include <QGuiApplication>

namespace vantrel {

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

DesktopLaunch::Ids DesktopLaunch::begin(const LaunchRequest &request, const QString &programPath)
{
    Q_UNUSED(programPath);
    Ids ids;
    if (!request.activationId.isEmpty()) {
        // The request's own id serves the start it asked for.
        if (onWayland())
            ids.activationToken = request.activationId;
        else if (onX11())
            ids.startupId = request.activationId;
    }
    return ids;
}

void DesktopLaunch::started(const Ids &ids, pid_t pid, const QString &programPath)
{
    Q_UNUSED(ids);
    AppScopes::place(pid, programPath);
}

} // namespace vantrel
