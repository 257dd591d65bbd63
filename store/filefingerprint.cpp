#include "filefingerprint.h"

#include <QFile>

#include <sys/stat.h>

namespace vantrel {

FileFingerprint FileFingerprint::of(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    FileFingerprint print;
    print.exists = true;
    print.size = qint64(st.st_size);
    print.modifiedSeconds = qint64(st.st_mtim.tv_sec);
    print.modifiedNanoseconds = qint64(st.st_mtim.tv_nsec);
    print.inode = quint64(st.st_ino);
    print.device = quint64(st.st_dev);
    return print;
}

} // namespace vantrel
