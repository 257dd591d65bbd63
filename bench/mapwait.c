/* mapwait: starts a program on the X display named by DISPLAY and waits for its top-level
 * window to be mapped.
 *
 *   mapwait [-t TIMEOUT_S] [-i IDLE_S] -- PROGRAM [ARG...]
 *
 * Without -i it prints one line and kills the program:
 *   map_ms=<exec to MapNotify, ms> rss_kib=<VmRSS of the program at that moment>
 * With -i it lets the program run for IDLE_S seconds after a 2 s settling pause and prints:
 *   idle_s=<seconds> cpu_ms=<utime+stime> cpu_share=<percent of one core>
 *   sched_ms=<run time summed over all threads> sched_share=<percent of one core>
 * utime and stime count in clock ticks (10 ms); the scheduler's run time counts in ns.
 *
 * Without a window manager a top-level window is a child of the root window, so selecting
 * SubstructureNotify on the root before the exec sees its MapNotify. Nothing else runs on the
 * bench's own X server, so the first mapped window that is not override-redirect is the
 * program's. */
#define _GNU_SOURCE
#include <X11/Xlib.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double seconds(const struct timespec *t)
{
    return (double)t->tv_sec + (double)t->tv_nsec / 1e9;
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return seconds(&t);
}

static long rssKib(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "VmRSS:", 6) == 0) {
            kib = strtol(line + 6, NULL, 10);
            break;
        }
    }
    fclose(f);
    return kib;
}

/* utime + stime in clock ticks, from the fields after the command name's closing bracket. */
static long long cpuTicks(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    char buffer[4096];
    const size_t n = fread(buffer, 1, sizeof buffer - 1, f);
    fclose(f);
    buffer[n] = '\0';
    const char *p = strrchr(buffer, ')');
    if (!p)
        return -1;
    /* Field 3 (state) follows ") "; utime and stime are fields 14 and 15. */
    p += 2;
    unsigned long long utime = 0, stime = 0;
    if (sscanf(p, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return -1;
    return (long long)(utime + stime);
}

/* Run time in ns summed over the program's threads, from each thread's schedstat. */
static long long schedNs(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR *tasks = opendir(path);
    if (!tasks)
        return -1;
    long long total = 0;
    struct dirent *entry;
    while ((entry = readdir(tasks)) != NULL) {
        if (entry->d_name[0] == '.')
            continue;
        char file[320];
        snprintf(file, sizeof file, "/proc/%d/task/%s/schedstat", (int)pid, entry->d_name);
        FILE *f = fopen(file, "r");
        if (!f)
            continue;
        long long ns = 0;
        if (fscanf(f, "%lld", &ns) == 1)
            total += ns;
        fclose(f);
    }
    closedir(tasks);
    return total;
}

static void sleepFor(double s)
{
    struct timespec t;
    t.tv_sec = (time_t)s;
    t.tv_nsec = (long)((s - (double)t.tv_sec) * 1e9);
    while (nanosleep(&t, &t) != 0 && errno == EINTR) { }
}

static void usage(void)
{
    fprintf(stderr, "usage: mapwait [-t TIMEOUT_S] [-i IDLE_S] -- PROGRAM [ARG...]\n");
    exit(2);
}

int main(int argc, char **argv)
{
    double timeout = 30.0;
    double idle = 0.0;
    int opt;
    while ((opt = getopt(argc, argv, "+t:i:")) != -1) {
        switch (opt) {
        case 't':
            timeout = atof(optarg);
            break;
        case 'i':
            idle = atof(optarg);
            break;
        default:
            usage();
        }
    }
    if (optind >= argc)
        usage();

    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "mapwait: cannot open display \"%s\"\n", XDisplayName(NULL));
        return 1;
    }
    const int xfd = ConnectionNumber(display);
    fcntl(xfd, F_SETFD, FD_CLOEXEC);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True); /* the selection is in place and no old event is pending */

    const double started = now();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("mapwait: fork");
        return 1;
    }
    if (pid == 0) {
        execvp(argv[optind], argv + optind);
        fprintf(stderr, "mapwait: cannot start %s: %s\n", argv[optind], strerror(errno));
        _exit(127);
    }

    double mapped = -1.0;
    long rss = -1;
    while (mapped < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root
                && !event.xmap.override_redirect) {
                mapped = now();
                rss = rssKib(pid);
                break;
            }
        }
        if (mapped >= 0)
            break;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "mapwait: %s ended before mapping a window (status %d)\n", argv[optind],
                status);
            return 1;
        }
        const double left = timeout - (now() - started);
        if (left <= 0) {
            fprintf(stderr, "mapwait: no window from %s within %.0f s\n", argv[optind], timeout);
            kill(pid, SIGKILL);
            waitpid(pid, NULL, 0);
            return 1;
        }
        struct pollfd p = { xfd, POLLIN, 0 };
        poll(&p, 1, left < 0.05 ? (int)(left * 1000) + 1 : 50);
    }

    if (idle > 0) {
        sleepFor(2.0);
        const long long ticks0 = cpuTicks(pid);
        const long long sched0 = schedNs(pid);
        const double t0 = now();
        sleepFor(idle);
        const long long ticks1 = cpuTicks(pid);
        const long long sched1 = schedNs(pid);
        const double wall = now() - t0;
        const double tick = (double)sysconf(_SC_CLK_TCK);
        const double cpuMs = (double)(ticks1 - ticks0) * 1000.0 / tick;
        const double schedMs = (double)(sched1 - sched0) / 1e6;
        printf("idle_s=%.1f cpu_ms=%.0f cpu_share=%.4f sched_ms=%.2f sched_share=%.4f\n", wall,
            cpuMs, cpuMs / (wall * 10.0), schedMs, schedMs / (wall * 10.0));
    } else {
        printf("map_ms=%.2f rss_kib=%ld\n", (mapped - started) * 1000.0, rss);
    }
    fflush(stdout);

    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    XCloseDisplay(display);
    return 0;
}
