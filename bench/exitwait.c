/* exitwait: runs a program to its end and says how long it took.
 *
 *   exitwait -- PROGRAM [ARG...]
 *
 * Prints one line: exit_ms=<fork to the end of the program, ms> status=<its exit status>. The
 * program's standard input and output are /dev/null; its errors go to the bench's. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char *argv[])
{
    if (argc < 3 || strcmp(argv[1], "--") != 0) {
        fprintf(stderr, "usage: exitwait -- PROGRAM [ARG...]\n");
        return 2;
    }
    const double started = now();
    const pid_t child = fork();
    if (child < 0) {
        perror("exitwait: fork");
        return 1;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
        }
        execvp(argv[2], argv + 2);
        perror("exitwait: exec");
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        perror("exitwait: waitpid");
        return 1;
    }
    printf("exit_ms=%.3f status=%d\n", (now() - started) * 1000,
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
