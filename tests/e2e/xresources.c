// xresources: sets the X resources that programs read at start (the root window's
// RESOURCE_MANAGER property), as xrdb would, to the text given.
// Usage: xresources $'Xft.dpi:\t192\n'   (on the X display in DISPLAY; the form xrdb stores)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        fprintf(stderr, "usage: xresources <resources>\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xresources: cannot open the display\n");
        return 1;
    }
    XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
        PropModeReplace, (const unsigned char *)argv[1], (int)strlen(argv[1]));
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
