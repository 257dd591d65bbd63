// titlewatch: prints every title that a top-level window of the display takes, from the moment
// the window is created, one line each: "<window id, decimal> title <title>", and the moment it
// maps: "<window id> map". It prints "ready" once it watches the display, and runs until it is
// killed or the display closes. With -t each line after "ready" starts with the real time at
// which the event arrived, in seconds since the epoch to the microsecond, and a blank.
// The end-to-end tests use it to see the caption a window had when it first showed, however
// long a loaded machine takes to let xdotool find the window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

static Atom netWmName;
static Atom utf8String;
static int stamped;
static struct timespec arrived;

static void printStamp(void)
{
    if (stamped)
        printf("%lld.%06ld ", (long long)arrived.tv_sec, arrived.tv_nsec / 1000);
}

// A window may be gone by the time its event is handled; that is no error here.
static int ignoreErrors(Display *display, XErrorEvent *error)
{
    (void)display;
    (void)error;
    return 0;
}

static void printTitle(Display *display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = NULL;
    if (XGetWindowProperty(display, window, netWmName, 0, 65536, False, utf8String, &type,
                           &format, &count, &after, &data)
                == Success
        && data && type == utf8String && format == 8) {
        printStamp();
        printf("%lu title %.*s\n", window, (int)count, (const char *)data);
        XFree(data);
    } else {
        if (data)
            XFree(data);
        XTextProperty name;
        if (!XGetWMName(display, window, &name) || !name.value)
            return;
        printStamp();
        printf("%lu title %.*s\n", window, (int)name.nitems, (const char *)name.value);
        XFree(name.value);
    }
    fflush(stdout);
}

int main(int argc, char **argv)
{
    stamped = argc > 1 && strcmp(argv[1], "-t") == 0;
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "titlewatch: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    utf8String = XInternAtom(display, "UTF8_STRING", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        clock_gettime(CLOCK_REALTIME, &arrived);
        if (event.type == CreateNotify) {
            const Window window = event.xcreatewindow.window;
            XSelectInput(display, window, PropertyChangeMask);
            XSync(display, False);
            // Whatever title was set before the selection took hold.
            printTitle(display, window);
        } else if (event.type == MapNotify) {
            printStamp();
            printf("%lu map\n", event.xmap.window);
            fflush(stdout);
        } else if (event.type == PropertyNotify
                   && (event.xproperty.atom == netWmName || event.xproperty.atom == XA_WM_NAME)
                   && event.xproperty.state == PropertyNewValue) {
            printTitle(display, event.xproperty.window);
        }
    }
}
