#pragma once

#include <QString>

#include <sys/types.h>

namespace vantrel {

/// The folder that holds the running executable, which holds the list file beside it.
struct ProgramFolder
{
    QString path; // absolute, without a trailing slash
    dev_t device = 0;
    ino_t inode = 0;
    QString error; // why the folder cannot be used; empty when it can

    bool ok() const { return error.isEmpty(); }
};

/// The longest name of a file that the program keeps in its folder, its save's temporary
/// included, with room to spare: a folder whose path leaves less than this is refused.
inline constexpr int kLongestFileNameInFolder = 64;

/// The name this program was started with, as the kernel keeps it (AT_EXECFN): a path to the
/// executable, possibly relative to the folder it was started in; null when there is none.
const char *nameStartedAs();

/// Finds and opens the folder of the executable that \a executableLink (a symbolic link to
/// it, such as the kernel's link to the running program) points to. Where that link cannot be
/// read (no /proc), the executable is the file \a startedAs names, with every link resolved.
/// On failure the result holds only the error: the folder cannot be found, cannot be opened,
/// or its path is too long for the paths of the files in it. There is no other folder to fall
/// back to.
ProgramFolder findProgramFolder(
    const char *executableLink = "/proc/self/exe", const char *startedAs = nameStartedAs());

} // namespace vantrel
