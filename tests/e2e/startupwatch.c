/* startupwatch: what an X11 desktop hears of launches, one line each, as it happens.
 *
 *   startupwatch
 *
 * Prints "ready" once it listens, then "message <text>" for each startup notification message
 * sent to the root window (_NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO pieces, put together
 * per sending window), each followed by what a receiver reads of it: "field KEY=VALUE" for each
 * of its fields, quotes and backslash escapes taken out, or "unreadable" when it is cut off
 * inside quotes; "press <time>" and "release <time>" for each key and button event the server
 * handles (XInput 2 raw events), with the server time the event carries; "active <window>
 * <source> <time>" for each _NET_ACTIVE_WINDOW request sent to the root; and "map <window>" for
 * each window mapped on the root (without a window manager, each program's top-level window). */
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_SENDERS 16
#define MAX_TEXT 16384

struct sender
{
    Window window;
    size_t length;
    char text[MAX_TEXT];
};

static struct sender senders[MAX_SENDERS];

/* The reader of the format: "kind: KEY=VALUE KEY="VALUE" ...", a backslash in quotes taking the
 * next byte as it is. */
static void print_fields(const char *text)
{
    const char *at = strchr(text, ':');
    if (!at) {
        printf("unreadable\n");
        return;
    }
    ++at;
    static char field[MAX_TEXT];
    for (;;) {
        while (*at == ' ')
            ++at;
        if (!*at)
            break;
        size_t length = 0;
        while (*at && *at != '=')
            field[length++] = *at++;
        if (!*at) {
            printf("unreadable\n");
            return;
        }
        field[length++] = *at++;
        if (*at == '"') {
            ++at;
            while (*at && *at != '"') {
                if (*at == '\\' && at[1])
                    ++at;
                field[length++] = *at++;
            }
            if (*at != '"') {
                printf("unreadable\n");
                return;
            }
            ++at;
        } else {
            while (*at && *at != ' ')
                field[length++] = *at++;
        }
        field[length] = '\0';
        printf("field %s\n", field);
    }
}

static struct sender *sender_of(Window window)
{
    for (int i = 0; i < MAX_SENDERS; ++i)
        if (senders[i].window == window)
            return &senders[i];
    for (int i = 0; i < MAX_SENDERS; ++i)
        if (senders[i].window == 0) {
            senders[i].window = window;
            senders[i].length = 0;
            return &senders[i];
        }
    return NULL;
}

int main(void)
{
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return 1;
    Window root = DefaultRootWindow(display);
    Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    Atom piece = XInternAtom(display, "_NET_STARTUP_INFO", False);
    Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    XSelectInput(display, root, PropertyChangeMask | SubstructureNotifyMask);

    int opcode = 0, first_event = 0, first_error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &first_event, &first_error))
        return 1;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = { 0 };
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask = { XIAllMasterDevices, sizeof bits, bits };
    XISelectEvents(display, root, &mask, 1);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == GenericEvent && event.xcookie.extension == opcode
            && XGetEventData(display, &event.xcookie)) {
            const XIRawEvent *raw = event.xcookie.data;
            const int pressed = raw->evtype == XI_RawKeyPress || raw->evtype == XI_RawButtonPress;
            printf("%s %lu\n", pressed ? "press" : "release", (unsigned long)raw->time);
            fflush(stdout);
            XFreeEventData(display, &event.xcookie);
            continue;
        }
        if (event.type == ClientMessage && event.xclient.message_type == active
            && event.xclient.format == 32) {
            printf("active 0x%lx %ld %lu\n", (unsigned long)event.xclient.window,
                event.xclient.data.l[0], (unsigned long)event.xclient.data.l[1]);
            fflush(stdout);
            continue;
        }
        if (event.type == MapNotify && event.xmap.event == root) {
            printf("map 0x%lx\n", (unsigned long)event.xmap.window);
            fflush(stdout);
            continue;
        }
        if (event.type != ClientMessage || event.xclient.format != 8)
            continue;
        if (event.xclient.message_type != begin && event.xclient.message_type != piece)
            continue;
        struct sender *from = sender_of(event.xclient.window);
        if (!from)
            continue;
        if (event.xclient.message_type == begin)
            from->length = 0;
        for (int i = 0; i < 20; ++i) {
            const char c = event.xclient.data.b[i];
            if (c == '\0') {
                from->text[from->length] = '\0';
                printf("message %s\n", from->text);
                print_fields(from->text);
                fflush(stdout);
                from->length = 0;
                break;
            }
            if (from->length < MAX_TEXT - 1)
                from->text[from->length++] = c;
        }
    }
}
