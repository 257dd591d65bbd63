#include "regularfile.h"

#include "systemerror.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

namespace {

struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::optional<QByteArray> refuse(QString *why, QString reason)
{
    *why = std::move(reason);
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit, QString *why)
{
    const QByteArray name = QFile::encodeName(path);
    const QString notPlain = QStringLiteral("it is no plain file");
    // Looked at before it is opened, as opening a device may do something, and again once open,
    // in case another file took the name meanwhile. O_NONBLOCK: opening a pipe for reading
    // would wait for a program to open it for writing.
    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return refuse(why, systemErrorText(errno));
    if (!S_ISREG(info.st_mode))
        return refuse(why, notPlain);
    const Descriptor file { ::open(
        name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) };
    if (file.fd < 0)
        return refuse(why, systemErrorText(errno));
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return refuse(why, notPlain);
    const QString tooLarge = QStringLiteral("it is larger than %1 bytes").arg(limit);
    if (info.st_size > limit)
        return refuse(why, tooLarge);
    // Read to its end, which may lie past the size seen if it is being written.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(file.fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refuse(why, systemErrorText(errno));
        if (got == 0)
            break;
        filled += got;
        if (filled > limit)
            return refuse(why, tooLarge);
    }
    bytes.truncate(filled);
    return bytes;
}

} // namespace vantrel
