// inkcheck: checks that the captions painted on a row of buttons stay inside them, without
// knowing the font's shapes. Each captioned button is compared with a blank button of the same
// size (a slot with no title): inside its left and right margins every pixel must be the blank
// button's, and somewhere between them at least one pixel must differ (the caption is painted).
// Usage: inkcheck WINDOW MARGIN WIDTH HEIGHT X Y BLANK_X BLANK_Y [X Y BLANK_X BLANK_Y]...
// Positions and sizes are the window's pixels. Prints one line a button; exits 0 when every
// caption stays inside its button, 1 when one reaches a margin, 2 when a button shows no
// caption yet (the caller may wait and ask again).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>

static int differs(XImage *image, int x, int y, int blankX, int blankY)
{
    return XGetPixel(image, x, y) != XGetPixel(image, blankX, blankY);
}

int main(int argc, char **argv)
{
    if (argc < 9 || (argc - 5) % 4 != 0) {
        fprintf(stderr, "usage: inkcheck WINDOW MARGIN WIDTH HEIGHT X Y BLANK_X BLANK_Y...\n");
        return 64;
    }
    const Window window = strtoul(argv[1], NULL, 0);
    const int margin = atoi(argv[2]);
    const int width = atoi(argv[3]);
    const int height = atoi(argv[4]);
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "inkcheck: cannot open the display\n");
        return 64;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        fprintf(stderr, "inkcheck: no window %lu\n", window);
        return 64;
    }
    XImage *image
        = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "inkcheck: cannot read the window's pixels\n");
        return 64;
    }

    int status = 0;
    for (int arg = 5; arg + 3 < argc; arg += 4) {
        const int left = atoi(argv[arg]), top = atoi(argv[arg + 1]);
        const int blankLeft = atoi(argv[arg + 2]), blankTop = atoi(argv[arg + 3]);
        if (left < 0 || top < 0 || blankLeft < 0 || blankTop < 0 || left + width > attributes.width
            || top + height > attributes.height || blankLeft + width > attributes.width
            || blankTop + height > attributes.height) {
            fprintf(stderr, "inkcheck: button at %d,%d lies outside the window\n", left, top);
            return 64;
        }
        int inMargins = 0, inside = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!differs(image, left + x, top + y, blankLeft + x, blankTop + y))
                    continue;
                if (x < margin || x >= width - margin) {
                    if (inMargins++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                } else {
                    ++inside;
                }
            }
        }
        if (inMargins > 0) {
            printf("button at %d,%d: %d caption pixels in the margins, the first at %d,%d\n", left,
                top, inMargins, firstX, firstY);
            status = 1;
        } else if (inside == 0) {
            printf("button at %d,%d: no caption painted\n", left, top);
            if (status == 0)
                status = 2;
        } else {
            printf("button at %d,%d: %d caption pixels, none in the margins\n", left, top, inside);
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return status;
}
