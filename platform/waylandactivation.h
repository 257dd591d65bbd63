#pragma once

#include "waylandtokens.h"

#include <QtWaylandClient/QWaylandClientExtensionTemplate>

#include "qwayland-xdg-activation-v1.h"

namespace vantrel {

/// The compositor's xdg-activation-v1 global: tokens for the programs this one starts, and the
/// activation of this window with a token another start brought. Built as vantrel-wayland.so.
class WaylandActivation : public QWaylandClientExtensionTemplate<WaylandActivation>,
                          public QtWayland::xdg_activation_v1,
                          public WaylandTokens
{
public:
    WaylandActivation();
    ~WaylandActivation() override;

    bool isActive() override;
    std::unique_ptr<TokenRequest> requestToken(QWindow *window, bool forInput,
        std::function<void(const QByteArray &token)> given) override;
    void activate(QWindow *window, const QByteArray &token) override;
};

} // namespace vantrel
