#pragma once

#include <QByteArray>
#include <QtWaylandClient/QWaylandClientExtensionTemplate>

#include "qwayland-xdg-activation-v1.h"

class QWindow;

namespace vantrel {

/// The compositor's xdg-activation-v1 global: tokens for the programs this one starts, and the
/// activation of this program's own window with a token another start brought. Without the
/// global (a compositor that does not speak the protocol) it hands out no token.
class WaylandActivation : public QWaylandClientExtensionTemplate<WaylandActivation>,
                          public QtWayland::xdg_activation_v1
{
public:
    /// The activation of this program's Wayland connection; null when it does not run on
    /// Wayland.
    static WaylandActivation *instance();

    /// A token for the last input event \a window received (its serial, the seat, the
    /// surface; without the serial and seat when \a byRequest, as no input event asked for it),
    /// or empty when the compositor has no such global or gives none within \a timeoutMs. Asked
    /// on a queue of its own, so that nothing else is handled meanwhile.
    QByteArray requestToken(QWindow *window, bool byRequest, int timeoutMs);
    /// Asks the compositor to activate \a window with \a token.
    void activate(QWindow *window, const QByteArray &token);

private:
    WaylandActivation();
};

} // namespace vantrel
