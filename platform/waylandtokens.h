#pragma once

#include <QByteArray>

class QWindow;

namespace vantrel {

/// Activation tokens of the compositor (xdg-activation-v1), from the module vantrel-wayland.so,
/// loaded only on Wayland so that Qt's Wayland client library never slows a start on X11.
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
