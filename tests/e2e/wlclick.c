/* A left click at one place of a wlroots compositor's output layout, through a virtual pointer
 * of its own (the wlr virtual-pointer protocol, version 1).
 *
 * Usage: wlclick X Y WIDTH HEIGHT
 * clicks at (X, Y) of a WIDTH x HEIGHT layout, on the compositor of WAYLAND_DISPLAY.
 *
 * Each click is one device: it is made, given time to join the seat, moved, pressed, released
 * and removed again. A device that is pressed at once, or one kept over several gestures, loses
 * clicks in headless sway; one device per gesture does not.
 *
 * The protocol's two interfaces are written out here as the Wayland scanner would make them, so
 * the test needs only the client library. Exits with 0 when every request reached the
 * compositor, 1 otherwise.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <wayland-client.h>

/* The requests of zwlr_virtual_pointer_v1, in the protocol's order; it sends no events. */
enum { POINTER_MOTION, POINTER_MOTION_ABSOLUTE, POINTER_BUTTON, POINTER_AXIS, POINTER_FRAME,
       POINTER_AXIS_SOURCE, POINTER_AXIS_STOP, POINTER_AXIS_DISCRETE, POINTER_DESTROY };
/* The requests of zwlr_virtual_pointer_manager_v1. */
enum { MANAGER_CREATE_VIRTUAL_POINTER, MANAGER_DESTROY };

static const struct wl_interface pointerInterface;

static const struct wl_interface *createTypes[] = { &wl_seat_interface, &pointerInterface };
static const struct wl_interface *noTypes[] = { NULL, NULL, NULL, NULL, NULL };

static const struct wl_message pointerRequests[] = {
    { "motion", "uff", noTypes },
    { "motion_absolute", "uuuuu", noTypes },
    { "button", "uuu", noTypes },
    { "axis", "uuf", noTypes },
    { "frame", "", noTypes },
    { "axis_source", "u", noTypes },
    { "axis_stop", "uu", noTypes },
    { "axis_discrete", "2uufi", noTypes },
    { "destroy", "", noTypes },
};
static const struct wl_interface pointerInterface = {
    "zwlr_virtual_pointer_v1", 1, 9, pointerRequests, 0, NULL,
};

static const struct wl_message managerRequests[] = {
    { "create_virtual_pointer", "?on", createTypes },
    { "destroy", "", noTypes },
};
static const struct wl_interface managerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, managerRequests, 0, NULL,
};

enum { BTN_LEFT = 0x110, BUTTON_RELEASED = 0, BUTTON_PRESSED = 1 };

struct Globals
{
    struct wl_seat *seat;
    struct wl_proxy *manager;
};

static void onGlobal(void *data, struct wl_registry *registry, uint32_t name,
                     const char *interface, uint32_t version)
{
    (void)version;
    struct Globals *globals = data;
    if (!globals->seat && strcmp(interface, wl_seat_interface.name) == 0)
        globals->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (!globals->manager && strcmp(interface, managerInterface.name) == 0)
        globals->manager = wl_registry_bind(registry, name, &managerInterface, 1);
}

static void onGlobalRemove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registryListener = { onGlobal, onGlobalRemove };

static uint32_t nowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

static void waitMs(long ms)
{
    struct timespec span = { ms / 1000, (ms % 1000) * 1000000 };
    nanosleep(&span, NULL);
}

/* Sends what is queued and waits until the compositor has handled it. */
static int settle(struct wl_display *display)
{
    return wl_display_roundtrip(display) >= 0;
}

static int parse(const char *text, uint32_t *value)
{
    char *end;
    unsigned long parsed = strtoul(text, &end, 10);
    if (*text == '\0' || *end != '\0' || parsed > UINT32_MAX)
        return 0;
    *value = (uint32_t)parsed;
    return 1;
}

int main(int argc, char **argv)
{
    uint32_t x, y, width, height;
    if (argc != 5 || !parse(argv[1], &x) || !parse(argv[2], &y) || !parse(argv[3], &width)
        || !parse(argv[4], &height) || x >= width || y >= height) {
        fprintf(stderr, "usage: %s X Y WIDTH HEIGHT (X < WIDTH, Y < HEIGHT)\n", argv[0]);
        return 1;
    }
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wlclick: cannot connect to the Wayland compositor\n");
        return 1;
    }
    struct Globals globals = { NULL, NULL };
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    if (!settle(display) || !globals.manager) {
        fprintf(stderr, "wlclick: the compositor offers no virtual pointer\n");
        return 1;
    }

    struct wl_proxy *pointer = wl_proxy_marshal_constructor(
        globals.manager, MANAGER_CREATE_VIRTUAL_POINTER, &pointerInterface, globals.seat, NULL);
    int ok = settle(display);
    waitMs(200); /* the seat takes the new device on its next turn */

    wl_proxy_marshal(pointer, POINTER_MOTION_ABSOLUTE, nowMs(), x, y, width, height);
    wl_proxy_marshal(pointer, POINTER_FRAME);
    ok = ok && settle(display);
    waitMs(100); /* the window under the pointer gets its enter before the press */

    wl_proxy_marshal(pointer, POINTER_BUTTON, nowMs(), BTN_LEFT, BUTTON_PRESSED);
    wl_proxy_marshal(pointer, POINTER_FRAME);
    ok = ok && settle(display);
    waitMs(50);
    wl_proxy_marshal(pointer, POINTER_BUTTON, nowMs(), BTN_LEFT, BUTTON_RELEASED);
    wl_proxy_marshal(pointer, POINTER_FRAME);
    ok = ok && settle(display);
    waitMs(100);

    wl_proxy_marshal(pointer, POINTER_DESTROY);
    wl_proxy_destroy(pointer);
    wl_proxy_marshal(globals.manager, MANAGER_DESTROY);
    wl_proxy_destroy(globals.manager);
    ok = ok && settle(display);
    wl_display_disconnect(display);
    if (!ok)
        fprintf(stderr, "wlclick: the compositor closed the connection\n");
    return ok ? 0 : 1;
}
