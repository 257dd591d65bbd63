#include "atomicfile.h"

#include "systemerror.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

namespace {

const char kFolderAdvice[]
    = "Keep Vantrel in a folder you can write: its list lives beside the program.";

QString message(const char *what, const QString &path, const QString &why)
{
    return QString::fromLatin1(what).arg(path, why);
}

QString message(const char *what, const QString &path, int error)
{
    return message(what, path, systemErrorText(error));
}

// The reason for refusing a path that is there but is no regular file: a folder, a FIFO, a device
// or, where links are not followed, a link.
QString notRegular()
{
    return QStringLiteral("it is not a regular file");
}

bool isFolderRefusal(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

QString withFolderAdvice(const QString &text)
{
    return text + QLatin1String(". ") + QLatin1String(kFolderAdvice);
}

// Opens without ever blocking on a FIFO and refuses anything but a regular file afterwards, so
// a swap between the check and the open cannot slip a device in either.
int openRegular(const QByteArray &path, int flags, int *error)
{
    const int fd = ::open(path.constData(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = EINVAL;
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

QByteArray resolvedPath(const QByteArray &path)
{
    // Writing through a symbolic link keeps the link and replaces what it points to.
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved))
        return QByteArray(resolved);
    return path;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The name a save gives the new content just before it moves it over the file.
QByteArray savingPath(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return folderOf(target) + "/." + target.mid(slash + 1) + ".saving";
}

mode_t creationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes the new content into \a fd, gives it the mode and owner of \a old (a new file's mode
// when there was none) and syncs it.
bool fillNewContent(int fd, const QByteArray &bytes, const struct stat *old)
{
    if (!writeAll(fd, bytes))
        return false;
    if (old) {
        ::fchmod(fd, old->st_mode & 07777);
        // Keeps a user's list theirs when root saves it; a user cannot give a file away,
        // and then the file simply stays theirs.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0)
            errno = 0;
    } else {
        ::fchmod(fd, creationMode());
    }
    return ::fsync(fd) == 0;
}

// What failed, with errno's reason; closes \a fd and removes the file \a named, when given.
QString saveFailure(const char *what, const QString &path, int fd, const QByteArray &named)
{
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!named.isEmpty())
        ::unlink(named.constData());
    return message(what, path, error);
}

// No temporary file could be made in the folder.
QString saveRefusal(const QString &path)
{
    const int error = errno;
    const QString text = message("Cannot save %1: %2", path, error);
    return isFolderRefusal(error) ? withFolderAdvice(text) : text;
}

// The new content, written and synced under the name \a temporary in \a folder, open as the
// returned descriptor; -1 with the reason in \a failure when that cannot be done.
int writeTemporary(const QString &path, const QByteArray &folder, const QByteArray &temporary,
    const QByteArray &bytes, const struct stat *old, QString *failure)
{
    // An unnamed file cannot be left behind by a crash. It gets its name through /proc; where
    // the file system has no O_TMPFILE or /proc is not there, a named file takes its place,
    // and the next save clears one that a crash left.
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        *failure = saveRefusal(path);
        return -1;
    }
    if (fd >= 0) {
        if (!fillNewContent(fd, bytes, old)) {
            *failure = saveFailure("Cannot write %1: %2", path, fd, QByteArray());
            return -1;
        }
        ::unlink(temporary.constData());
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW)
            == 0)
            return fd;
        ::close(fd); // the unnamed file goes with its last descriptor
    }
    ::unlink(temporary.constData());
    fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *failure = saveRefusal(path);
        return -1;
    }
    if (!fillNewContent(fd, bytes, old)) {
        *failure = saveFailure("Cannot write %1: %2", path, fd, temporary);
        return -1;
    }
    return fd;
}

// The rename lives in the folder: synced so that a power cut cannot undo the save.
void syncFolder(const QByteArray &folder)
{
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

} // namespace

QString touchForAppend(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return message("Cannot open %1 for appending: %2", path, notRegular());
        if ((st.st_mode & 0222) == 0)
            return message("Cannot open %1 for appending: %2", path, EACCES);
        int error = 0;
        const int fd = openRegular(native, O_WRONLY | O_APPEND, &error);
        if (fd < 0) {
            if (error == EINVAL)
                return message("Cannot open %1 for appending: %2", path, notRegular());
            return message("Cannot open %1 for appending: %2", path, error);
        }
        ::close(fd);
        return {};
    }
    if (errno != ENOENT)
        return message("Cannot open %1 for appending: %2", path, errno);

    int error = 0;
    const int fd = openRegular(native, O_WRONLY | O_APPEND | O_CREAT, &error);
    if (fd < 0) {
        const QString text = message("Cannot create %1: %2", path, error);
        return isFolderRefusal(error) ? withFolderAdvice(text) : text;
    }
    ::close(fd);
    return {};
}

QString readWholeFile(const QString &path, QByteArray *bytes, qint64 maxSize)
{
    const QByteArray native = QFile::encodeName(path);
    int error = 0;
    const int fd = openRegular(native, O_RDONLY, &error);
    if (fd < 0) {
        if (error == EINVAL)
            return message("Cannot read %1: %2", path, notRegular());
        return message("Cannot read %1: %2", path, error);
    }
    const QString tooLarge = QStringLiteral("Cannot read %1: it is larger than %2 MiB")
                                 .arg(path)
                                 .arg(maxSize / (1024 * 1024));
    struct stat st;
    ::fstat(fd, &st);
    // A file this size is refused before any of it is read; one that grows while it is read is
    // refused when it passes the limit.
    if (maxSize >= 0 && st.st_size > maxSize) {
        ::close(fd);
        return tooLarge;
    }
    // Read straight into the buffer, sized from fstat; a file that grows meanwhile is read on
    // a block at a time.
    bytes->resize(qsizetype(st.st_size));
    qsizetype got = 0;
    char buffer[65536];
    for (;;) {
        const bool intoBytes = got < bytes->size();
        char *const into = intoBytes ? bytes->data() + got : buffer;
        const size_t room = intoBytes ? size_t(bytes->size() - got) : sizeof buffer;
        const ssize_t n = ::read(fd, into, room);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int readError = errno;
            ::close(fd);
            bytes->clear();
            return message("Cannot read %1: %2", path, readError);
        }
        if (maxSize >= 0 && got + n > maxSize) {
            ::close(fd);
            bytes->clear();
            return tooLarge;
        }
        if (!intoBytes)
            bytes->append(buffer, n);
        got += n;
    }
    bytes->resize(got);
    ::close(fd);
    return {};
}

bool fileHolds(const QString &path, const QByteArray &bytes, QString *unreadable)
{
    int error = 0;
    const int fd = openRegular(QFile::encodeName(path), O_RDONLY, &error);
    if (fd < 0) {
        if (unreadable)
            *unreadable = message("Cannot read %1: %2", path,
                error == EINVAL ? notRegular() : systemErrorText(error));
        return false;
    }
    char buffer[65536];
    qsizetype offset = 0;
    bool same = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && unreadable)
            *unreadable = message("Cannot read %1: %2", path, errno);
        if (n <= 0) {
            same = n == 0 && offset == bytes.size();
            break;
        }
        if (n > bytes.size() - offset
            || std::memcmp(buffer, bytes.constData() + offset, size_t(n)) != 0) {
            same = false;
            break;
        }
        offset += n;
    }
    ::close(fd);
    return same;
}

QString replaceFileContent(
    const QString &path, const QByteArray &bytes, const std::function<QString()> &lastCheck)
{
    const QByteArray target = resolvedPath(QFile::encodeName(path));
    const QByteArray folder = folderOf(target);
    const QByteArray temporary = savingPath(target);
    struct stat old;
    const bool hadFile = ::stat(target.constData(), &old) == 0;

    QString failure;
    const int fd
        = writeTemporary(path, folder, temporary, bytes, hadFile ? &old : nullptr, &failure);
    if (fd < 0)
        return failure;
    if (const QString refusal = lastCheck ? lastCheck() : QString(); !refusal.isEmpty()) {
        ::close(fd);
        ::unlink(temporary.constData());
        return refusal;
    }
    if (::rename(temporary.constData(), target.constData()) != 0)
        return saveFailure("Cannot save %1: %2", path, fd, temporary);
    ::close(fd);
    syncFolder(folder);
    return {};
}

void removeInterruptedSave(const QString &path)
{
    ::unlink(savingPath(resolvedPath(QFile::encodeName(path))).constData());
}

QString touchWithoutFollowing(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    const bool existed = ::lstat(native.constData(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode))
        return message("Cannot open %1 for appending: %2", path, notRegular());

    // O_NOFOLLOW also catches a link that takes the file's place after the check above.
    int error = 0;
    const int fd = openRegular(native, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, &error);
    if (fd < 0) {
        if (error == EINVAL || error == ELOOP)
            return message("Cannot open %1 for appending: %2", path, notRegular());
        if (existed)
            return message("Cannot open %1 for appending: %2", path, error);
        const QString text = message("Cannot create %1: %2", path, error);
        return isFolderRefusal(error) ? withFolderAdvice(text) : text;
    }
    const bool readOnly = ::fstat(fd, &st) == 0 && (st.st_mode & 0222) == 0;
    ::close(fd);
    if (readOnly)
        return message("Cannot open %1 for appending: %2", path, EACCES);
    return {};
}

bool removeFile(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool writeNewFile(const QString &path, const QByteArray &bytes)
{
    int error = 0;
    const int fd
        = openRegular(QFile::encodeName(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, &error);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

bool holdsExactly(const QString &path, const QByteArray &bytes)
{
    int error = 0;
    const int fd = openRegular(QFile::encodeName(path), O_RDONLY | O_NOFOLLOW, &error);
    if (fd < 0)
        return false;
    // One byte more than expected tells a longer file apart without reading all of it.
    QByteArray read(bytes.size() + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < read.size()) {
        const ssize_t n = ::read(fd, read.data() + got, size_t(read.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    return got == bytes.size()
        && std::memcmp(read.constData(), bytes.constData(), size_t(got)) == 0;
}

} // namespace vantrel
