/* mapper: a program that maps one top-level window, as the feedback test needs one.
 *
 *   mapper PIDFILE [--pid] [--startup-id] [--child | --apart] [--no-window]
 *
 * Appends the id of the process that makes the window to PIDFILE, then maps a window and waits
 * until the X server goes away. --pid sets _NET_WM_PID on the window, --startup-id sets
 * _NET_STARTUP_ID from DESKTOP_STARTUP_ID; without them nothing on the window tells whose it is
 * but the X server's record of its client (XRes). --child makes the window in a child, the
 * parent waiting for it; --apart in a process of a session of its own whose parent has ended,
 * so that nothing of its process ties it to the one started, which stays without a window.
 * --no-window maps nothing. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    int setPid = 0, setStartupId = 0, child = 0, apart = 0, window = 1;
    for (int i = 2; i < argc; ++i) {
        setPid |= strcmp(argv[i], "--pid") == 0;
        setStartupId |= strcmp(argv[i], "--startup-id") == 0;
        child |= strcmp(argv[i], "--child") == 0;
        apart |= strcmp(argv[i], "--apart") == 0;
        window &= strcmp(argv[i], "--no-window") != 0;
    }
    if (child) {
        const pid_t made = fork();
        if (made < 0)
            return 1;
        if (made > 0) {
            waitpid(made, NULL, 0);
            return 0;
        }
    } else if (apart) {
        const pid_t made = fork();
        if (made < 0)
            return 1;
        if (made == 0) {
            setsid();
            const pid_t first = getpid();
            if (fork() != 0)
                _exit(0);
            while (getppid() == first)
                usleep(10000);
        } else {
            /* The process started stays, without a window. */
            waitpid(made, NULL, 0);
            window = 0;
        }
    }
    FILE *out = fopen(argv[1], "a");
    if (!out)
        return 1;
    fprintf(out, "%ld\n", (long)getpid());
    fclose(out);
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return 1;
    if (window) {
        const Window made = XCreateSimpleWindow(
            display, DefaultRootWindow(display), 10, 10, 100, 60, 0, 0, 0xffffff);
        if (setPid) {
            const unsigned long pid = (unsigned long)getpid();
            XChangeProperty(display, made, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL,
                32, PropModeReplace, (const unsigned char *)&pid, 1);
        }
        const char *id = getenv("DESKTOP_STARTUP_ID");
        if (setStartupId && id)
            XChangeProperty(display, made, XInternAtom(display, "_NET_STARTUP_ID", False),
                XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                (const unsigned char *)id, (int)strlen(id));
        XMapWindow(display, made);
    }
    XFlush(display);
    /* Ends with the X server: Xlib ends the program when its connection closes. */
    for (XEvent event;;)
        XNextEvent(display, &event);
}
