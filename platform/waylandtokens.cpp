/*
 * Loads the Wayland module at most once and gives its client, or null, to each caller.
 */
#include "waylandtokens.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibrary>

namespace vantrel {

WaylandTokens *WaylandTokens::instance()
{
    // Null is kept too: called before the application object exists, this finds no platform name
    // and gives null from then on.
    static WaylandTokens *const tokens = []() -> WaylandTokens * {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            return nullptr;
        QLibrary module(
            QCoreApplication::applicationDirPath() + QStringLiteral("/vantrel-wayland.so"));
        const auto entry = reinterpret_cast<VantrelWaylandTokensFunction>(
            module.resolve("vantrelWaylandTokens"));
        return entry ? entry() : nullptr; // the module stays loaded: QLibrary does not unload
    }();
    return tokens;
}

} // namespace vantrel
