/* launchprobe: started by the launcher under test, it records what it was given and exits.
 *
 *   launchprobe FILE
 *
 * FILE gets, one a line: "fds=" and its open descriptors (the one it lists them with left out),
 * "stdin=" and what descriptor 0 is, the SigIgn and SigBlk lines of /proc/self/status,
 * "sid=" and "pid=" for its session and its own id, "cwd=" and its working folder, then "env:" and
 * each entry of its environment, in the order it was given. The file is
 * written beside FILE and renamed onto it, so a reader never sees half of it. */
#define _GNU_SOURCE
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;

    /* The descriptors first, before this program opens any of its own. */
    char fds[4096] = "";
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return 1;
    for (struct dirent *entry; (entry = readdir(dir));) {
        if (entry->d_name[0] == '.' || atoi(entry->d_name) == dirfd(dir))
            continue;
        if (fds[0])
            strncat(fds, " ", sizeof fds - strlen(fds) - 1);
        strncat(fds, entry->d_name, sizeof fds - strlen(fds) - 1);
    }
    closedir(dir);

    char in[4096] = "";
    if (readlink("/proc/self/fd/0", in, sizeof in - 1) < 0)
        strcpy(in, "(closed)");

    char cwd[4096] = "";
    if (!getcwd(cwd, sizeof cwd))
        strcpy(cwd, "(none)");

    char part[4096];
    snprintf(part, sizeof part, "%s.part", argv[1]);
    FILE *out = fopen(part, "w");
    if (!out)
        return 1;
    /* The order of descriptors in /proc is the kernel's: sorted by the reader. */
    fprintf(out, "fds=%s\nstdin=%s\n", fds, in);
    FILE *status = fopen("/proc/self/status", "r");
    for (char line[512]; status && fgets(line, sizeof line, status);) {
        if (strncmp(line, "SigIgn:", 7) == 0 || strncmp(line, "SigBlk:", 7) == 0)
            fputs(line, out);
    }
    if (status)
        fclose(status);
    fprintf(out, "sid=%ld\npid=%ld\ncwd=%s\n", (long)getsid(0), (long)getpid(), cwd);
    for (char **entry = environ; *entry; ++entry)
        fprintf(out, "env:%s\n", *entry);
    if (fclose(out) != 0 || rename(part, argv[1]) != 0)
        return 1;
    return 0;
}
