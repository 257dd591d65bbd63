#pragma once

#include <QByteArray>

class QWindow;

namespace vantrel {

/// Activation tokens of the compositor (xdg-activation-v1). The client lives in a module of its
/// own beside the executable, vantrel-wayland.so, loaded only on Wayland: it needs Qt's Wayland
/// client library, which the Wayland platform plugin has loaded by then, and which would only
/// slow every start on X11.
class WaylandTokens
{
public:
    virtual ~WaylandTokens() = default;

    /// The tokens of this program's Wayland connection; null when it does not run on Wayland or
    /// the module cannot be loaded.
    static WaylandTokens *instance();

    /// A token for the last input event \a window received (its serial, the seat, the
    /// surface; without the serial and seat when \a byRequest, as no input event asked for it),
    /// or empty when the compositor has no such global or gives none within \a timeoutMs.
    virtual QByteArray requestToken(QWindow *window, bool byRequest, int timeoutMs) = 0;
    /// Asks the compositor to activate \a window with \a token.
    virtual void activate(QWindow *window, const QByteArray &token) = 0;
};

} // namespace vantrel

/// The module's one entry point, vantrelWaylandTokens: the tokens of this program's Wayland
/// connection.
using VantrelWaylandTokensFunction = vantrel::WaylandTokens *(*)();
