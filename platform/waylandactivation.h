#pragma once

#include "waylandtokens.h"

#include <QByteArray>
#include <QtWaylandClient/QWaylandClientExtensionTemplate>

#include "qwayland-xdg-activation-v1.h"

class QWindow;

namespace vantrel {

/// The compositor's xdg-activation-v1 global: tokens for the programs this one starts, and the
/// activation of this window with a token another start brought; none without the global.
/// Built as the module vantrel-wayland.so.
class WaylandActivation : public QWaylandClientExtensionTemplate<WaylandActivation>,
                          public QtWayland::xdg_activation_v1,
                          public WaylandTokens
{
public:
    WaylandActivation();

    /// Asked on a queue of its own, so that nothing else is handled meanwhile.
    QByteArray requestToken(QWindow *window, bool byRequest, int timeoutMs) override;
    void activate(QWindow *window, const QByteArray &token) override;
};

} // namespace vantrel
