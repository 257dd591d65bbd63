#include "waylandactivation.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

namespace vantrel {

namespace {

// One token being asked for, on Qt's own event queue: its done event is dispatched with the
// rest of the compositor's events while the event loop runs.
class PendingToken : public TokenRequest, public QtWayland::xdg_activation_token_v1
{
public:
    PendingToken(
        struct ::xdg_activation_token_v1 *token, std::function<void(const QByteArray &)> given)
        : QtWayland::xdg_activation_token_v1(token)
        , m_given(std::move(given))
    {
    }
    ~PendingToken() override
    {
        if (isInitialized())
            destroy();
    }

protected:
    void xdg_activation_token_v1_done(const QString &token) override
    {
        // Called once; the caller may end this request inside the call.
        if (const auto given = std::exchange(m_given, nullptr))
            given(token.toUtf8());
    }

private:
    std::function<void(const QByteArray &)> m_given;
};

QPlatformNativeInterface *native()
{
    return QGuiApplication::platformNativeInterface();
}

wl_surface *surfaceOf(QWindow *window)
{
    if (!window || !window->handle())
        return nullptr;
    return static_cast<wl_surface *>(native()->nativeResourceForWindow("surface", window));
}

void flush()
{
    if (auto *display
        = static_cast<wl_display *>(native()->nativeResourceForIntegration("wl_display")))
        wl_display_flush(display);
}

} // namespace

WaylandActivation::WaylandActivation()
    : QWaylandClientExtensionTemplate<WaylandActivation>(1)
{
    // Binds an already announced global now, not at a later turn of the event loop, so that the
    // first requestToken() can find it active.
    initialize();
}

WaylandActivation::~WaylandActivation()
{
    if (xdg_activation_v1::isInitialized())
        xdg_activation_v1::destroy();
}

bool WaylandActivation::isActive()
{
    return QWaylandClientExtension::isActive();
}

std::unique_ptr<TokenRequest> WaylandActivation::requestToken(
    QWindow *window, bool forInput, std::function<void(const QByteArray &)> given)
{
    if (!isActive())
        return nullptr;
    auto pending = std::make_unique<PendingToken>(get_activation_token(), std::move(given));
    // The input event that asked for the start: the compositor may refuse focus to a token
    // without it. Qt keeps the serial of the default seat's last input event, which is the
    // event being handled.
    auto *seat = static_cast<wl_seat *>(native()->nativeResourceForIntegration("wl_seat"));
    const auto serial
        = uint32_t(reinterpret_cast<quintptr>(native()->nativeResourceForIntegration("serial")));
    if (forInput && seat && serial != 0)
        pending->set_serial(serial, seat);
    if (wl_surface *surface = surfaceOf(window))
        pending->set_surface(surface);
    pending->commit();
    flush();
    return pending;
}

void WaylandActivation::activate(QWindow *window, const QByteArray &token)
{
    wl_surface *surface = surfaceOf(window);
    if (!isActive() || !surface || token.isEmpty())
        return;
    xdg_activation_v1::activate(QString::fromUtf8(token), surface);
    flush();
}

} // namespace vantrel

extern "C" Q_DECL_EXPORT vantrel::WaylandTokens *vantrelWaylandTokens()
{
    return new vantrel::WaylandActivation;
}
