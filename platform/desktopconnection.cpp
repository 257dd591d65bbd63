/*
 * Collects the display and session services once, at construction, and lends them to launches as
 * plain pointers. The Wayland part comes from a module loaded at run time, so its absence costs
 * only the tokens.
 */
#include "desktopconnection.h"

#include "logcategories.h"
#include "systemdscopes.h"

#include <QGuiApplication>
#include <QLibrary>

namespace vantrel {

namespace {

std::unique_ptr<WaylandTokens> loadWaylandTokens(const QString &programFolder)
{
    QLibrary module(programFolder + QStringLiteral("/vantrel-wayland.so"));
    const auto entry
        = reinterpret_cast<VantrelWaylandTokensFunction>(module.resolve("vantrelWaylandTokens"));
    // resolve() loads the module first, so this one check covers both a missing file and a missing
    // function.
    if (!entry) {
        qCInfo(lcLaunch, "No activation tokens: %s", qPrintable(module.errorString()));
        return nullptr;
    }
    // The module stays loaded: QLibrary does not unload it.
    return std::unique_ptr<WaylandTokens>(entry());
}

} // namespace

// The platform name is known only once the QGuiApplication exists, so construct this after it.
DesktopConnection::DesktopConnection(const QString &programFolder)
    : m_programFolder(programFolder)
    , m_onWayland(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    , m_startup(X11Startup::ofThisDisplay())
    , m_scopes(std::make_unique<SystemdScopes>())
{
    if (m_onWayland)
        m_tokens = loadWaylandTokens(programFolder);
}

DesktopConnection::~DesktopConnection() = default;

// The pointers stay owned by this object, which must outlive their use.
LaunchDesktop DesktopConnection::launchDesktop()
{
    return LaunchDesktop { startup(), listener(), tokens(), m_scopes.get(),
        m_programFolder + QStringLiteral("/vantrel-exec") };
}

} // namespace vantrel
