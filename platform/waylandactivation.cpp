#include "waylandactivation.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <cerrno>
#include <poll.h>
#include <wayland-client.h>

namespace vantrel {

namespace {

// One token being asked for: its done event ends the wait.
class PendingToken : public QtWayland::xdg_activation_token_v1
{
public:
    using QtWayland::xdg_activation_token_v1::xdg_activation_token_v1;
    ~PendingToken() override
    {
        if (isInitialized())
            destroy();
    }
    QByteArray token;
    bool done = false;

protected:
    void xdg_activation_token_v1_done(const QString &given) override
    {
        token = given.toUtf8();
        done = true;
    }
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

// Reads and handles the events of \a queue until \a done holds or \a deadline passes.
void dispatchUntil(
    wl_display *display, wl_event_queue *queue, const bool &done, const QDeadlineTimer &deadline)
{
    while (!done && !deadline.hasExpired()) {
        if (wl_display_prepare_read_queue(display, queue) != 0) {
            wl_display_dispatch_queue_pending(display, queue);
            continue;
        }
        wl_display_flush(display);
        pollfd ready { wl_display_get_fd(display), POLLIN, 0 };
        const int polled = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (polled > 0) {
            wl_display_read_events(display);
        } else {
            wl_display_cancel_read(display);
            if (polled < 0 && errno != EINTR)
                return;
        }
        wl_display_dispatch_queue_pending(display, queue);
    }
}

} // namespace

WaylandActivation::WaylandActivation()
    : QWaylandClientExtensionTemplate<WaylandActivation>(1)
{
    initialize();
}

QByteArray WaylandActivation::requestToken(QWindow *window, bool byRequest, int timeoutMs)
{
    if (!isActive())
        return {};
    auto *display = static_cast<wl_display *>(native()->nativeResourceForIntegration("wl_display"));
    if (!display)
        return {};
    wl_event_queue *queue = wl_display_create_queue(display);
    auto *wrapper = static_cast<struct ::xdg_activation_v1 *>(wl_proxy_create_wrapper(object()));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
    PendingToken pending(xdg_activation_v1_get_activation_token(wrapper));
    wl_proxy_wrapper_destroy(wrapper);

    // The input event that asked for the start: the compositor may refuse focus to a token
    // without it.
    auto *seat = static_cast<wl_seat *>(native()->nativeResourceForIntegration("wl_seat"));
    const auto serial
        = uint32_t(reinterpret_cast<quintptr>(native()->nativeResourceForIntegration("serial")));
    if (seat && serial != 0 && !byRequest)
        pending.set_serial(serial, seat);
    if (wl_surface *surface = surfaceOf(window))
        pending.set_surface(surface);
    pending.commit();
    dispatchUntil(display, queue, pending.done, QDeadlineTimer(timeoutMs));
    QByteArray token = pending.done ? pending.token : QByteArray();
    pending.destroy();
    wl_display_flush(display);
    wl_event_queue_destroy(queue);
    // What was read for the toolkit's own queue meanwhile is handled now, not at its next
    // wake-up.
    wl_display_dispatch_pending(display);
    return token;
}

void WaylandActivation::activate(QWindow *window, const QByteArray &token)
{
    wl_surface *surface = surfaceOf(window);
    if (!isActive() || !surface || token.isEmpty())
        return;
    xdg_activation_v1::activate(QString::fromUtf8(token), surface);
    auto *display = static_cast<wl_display *>(native()->nativeResourceForIntegration("wl_display"));
    if (display)
        wl_display_flush(display);
}

} // namespace vantrel

extern "C" Q_DECL_EXPORT vantrel::WaylandTokens *vantrelWaylandTokens()
{
    static vantrel::WaylandActivation *const activation = new vantrel::WaylandActivation;
    return activation;
}
