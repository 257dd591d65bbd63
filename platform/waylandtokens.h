#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

class QWindow;

namespace vantrel {

/// Ends the wait for its token when destroyed: the answer is then not passed on.
class TokenRequest
{
public:
    virtual ~TokenRequest() = default;
};

/// Activation tokens of the compositor (xdg-activation-v1), from the module vantrel-wayland.so,
/// loaded only on Wayland so that Qt's Wayland client library never slows a start on X11.
class WaylandTokens
{
public:
    virtual ~WaylandTokens() = default;

    /// Whether the compositor offers xdg-activation-v1.
    virtual bool isActive() = 0;
    /// Asks the compositor for a token for \a window and, when \a forInput, for the input
    /// event it is handling: the seat's serial of it, read now. \a given gets the token on this
    /// thread once the compositor answers, through Qt's own event queue; nothing waits for it.
    virtual std::unique_ptr<TokenRequest> requestToken(
        QWindow *window, bool forInput, std::function<void(const QByteArray &token)> given)
        = 0;
    /// Asks the compositor to activate \a window with \a token.
    virtual void activate(QWindow *window, const QByteArray &token) = 0;
};

} // namespace vantrel

/// The module's one entry point, vantrelWaylandTokens: a new client of the tokens on this
/// program's Wayland connection, owned by the caller.
using VantrelWaylandTokensFunction = vantrel::WaylandTokens *(*)();
