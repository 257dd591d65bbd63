/* xfloor: the display floor of the start-up bench. Opens the display, maps one plain window of
 * the launcher's collapsed size and waits for events until it is killed. */
#include <X11/Xlib.h>

#include <stdio.h>

int main(void)
{
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xfloor: cannot open display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 486, 136,
        0, BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "xfloor");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
