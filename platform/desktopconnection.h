#pragma once

#include "processlaunch.h"
#include "scopemanager.h"
#include "waylandtokens.h"
#include "x11listener.h"
#include "x11startup.h"

#include <memory>

namespace vantrel {

/// What the display and the session offer the launches and the window, made in main once the
/// toolkit runs: X11's startup notification and listener, Wayland's tokens (vantrel-wayland.so
/// from \a programFolder), the systemd user manager's scopes.
class DesktopConnection
{
public:
    explicit DesktopConnection(const QString &programFolder);
    ~DesktopConnection();
    DesktopConnection(const DesktopConnection &) = delete;
    DesktopConnection &operator=(const DesktopConnection &) = delete;

    X11Startup *startup() { return m_startup.get(); } // null off X11
    X11Listener *listener() { return m_startup ? &m_listener : nullptr; } // null off X11
    WaylandTokens *tokens() { return m_tokens.get(); } // null off Wayland or without the module
    /// Whether the program runs on Wayland.
    bool onWayland() const { return m_onWayland; }
    /// The parts a launch uses, vantrel-exec beside the program among them.
    LaunchDesktop launchDesktop();

private:
    const QString m_programFolder;
    bool m_onWayland = false;
    std::unique_ptr<X11Startup> m_startup;
    X11Listener m_listener;
    std::unique_ptr<WaylandTokens> m_tokens;
    std::unique_ptr<ScopeManager> m_scopes;
};

} // namespace vantrel
