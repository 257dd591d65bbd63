/* vantrel-exec: holds a program Vantrel starts before its exec until Vantrel lets it go, once
 * the service manager has put the process into the program's scope, so that the program's first
 * instruction and any child it makes at once already run there.
 *
 *   vantrel-exec PROGRAM [ARGUMENT]...      (descriptor 3: a socket to Vantrel)
 *
 * Reads one byte from descriptor 3 (or its end, should Vantrel be gone), then execs PROGRAM with
 * the arguments, argv[0] being PROGRAM; descriptor 3 closes at the exec. When the exec fails, it
 * writes the error number to descriptor 3 and ends with 127. Everything else (session, folder,
 * descriptors, signals, environment) is as Vantrel set it up. Built static: no dynamic loader
 * runs before the program's own. */
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

enum { kGate = 3 };

int main(int argc, char **argv)
{
    if (argc < 2)
        return 127;
    char go;
    while (read(kGate, &go, 1) < 0 && errno == EINTR)
        ;
    fcntl(kGate, F_SETFD, FD_CLOEXEC);
    execv(argv[1], argv + 1);
    const int error = errno;
    (void)!write(kGate, &error, sizeof error);
    return 127;
}
