/* argvprobe: a program for the tests to start; it records how it was started and exits.
 *
 * The file named by VANTREL_ARGVPROBE_OUT gets its working folder, then each of its arguments
 * from argv[0] on, each ended by a NUL byte (an argument may hold any other byte). The file is
 * written beside and renamed onto its name, so a reader never sees half of it. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *out = getenv("VANTREL_ARGVPROBE_OUT");
    if (!out)
        return 2;
    char cwd[4096] = "";
    if (!getcwd(cwd, sizeof cwd))
        strcpy(cwd, "(none)");
    char part[4096];
    snprintf(part, sizeof part, "%s.part", out);
    FILE *file = fopen(part, "w");
    if (!file)
        return 1;
    fwrite(cwd, 1, strlen(cwd) + 1, file);
    for (int i = 0; i < argc; ++i)
        fwrite(argv[i], 1, strlen(argv[i]) + 1, file);
    if (fclose(file) != 0 || rename(part, out) != 0)
        return 1;
    return 0;
}
