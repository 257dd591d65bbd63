#include "programfolder.h"

#include "systemerror.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

namespace {

ProgramFolder refused(const QString &error)
{
    ProgramFolder folder;
    folder.error = error;
    return folder;
}

ProgramFolder tooLong()
{
    return refused(QStringLiteral("Cannot find the program folder: its path is longer than the "
                                  "system allows (%1 bytes).")
                       .arg(PATH_MAX - 1));
}

} // namespace

const char *nameStartedAs()
{
    return reinterpret_cast<const char *>(::getauxval(AT_EXECFN));
}

ProgramFolder findProgramFolder(const char *executableLink, const char *startedAs)
{
    // The kernel gives no path of PATH_MAX bytes or more: a deeper folder cannot be found.
    char target[PATH_MAX];
    ssize_t length = ::readlink(executableLink, target, sizeof target);
    if ((length < 0 && errno == ENAMETOOLONG) || length == ssize_t(sizeof target))
        return tooLong();
    if (length < 0 && startedAs) {
        // Resolved against the folder the program was started in, which nothing has left yet.
        if (!::realpath(startedAs, target)) {
            const int error = errno;
            if (error == ENAMETOOLONG || error == ERANGE) // ERANGE: that folder is too deep
                return tooLong();
            return refused(
                QStringLiteral("Cannot find the program folder: %1.").arg(systemErrorText(error)));
        }
        length = ssize_t(std::strlen(target));
    }
    if (length < 0)
        return refused(
            QStringLiteral("Cannot find the program folder: %1.").arg(systemErrorText(errno)));
    if (target[0] != '/')
        return refused(QStringLiteral("Cannot find the program folder: the system names the "
                                      "program without an absolute path."));

    QByteArray folder(target, length);
    folder.truncate(folder.lastIndexOf('/'));
    if (folder.isEmpty())
        folder = "/";
    const QString path = QFile::decodeName(folder);
    if (folder.size() + 1 + kLongestFileNameInFolder >= PATH_MAX)
        return refused(QStringLiteral("Cannot use the program folder %1: its path is %2 bytes "
                                      "long, too long for the files in it (the system allows "
                                      "%3 bytes a path).")
                           .arg(path)
                           .arg(folder.size())
                           .arg(PATH_MAX - 1));

    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return refused(QStringLiteral("Cannot open the program folder %1: %2.")
                           .arg(path, systemErrorText(error)));
    }
    ::close(fd);

    ProgramFolder found;
    found.path = path;
    found.device = status.st_dev;
    found.inode = status.st_ino;
    return found;
}

} // namespace vantrel
