#include "filefingerprint.h"

#include <QFile>

#include <sys/stat.h>
#include <time.h>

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
    print.changedSeconds = qint64(st.st_ctim.tv_sec);
    print.changedNanoseconds = qint64(st.st_ctim.tv_nsec);
    print.inode = quint64(st.st_ino);
    print.device = quint64(st.st_dev);
    return print;
}

bool FileFingerprint::isRecent() const
{
    // File times come from a coarse clock (a few milliseconds, two seconds on some file
    // systems), so "recent" leaves room for the coarsest.
    constexpr qint64 kMarginNs = 2'000'000'000;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    auto age = [&now](qint64 seconds, qint64 nanoseconds) {
        return (qint64(now.tv_sec) - seconds) * 1'000'000'000 + (qint64(now.tv_nsec) - nanoseconds);
    };
    // A modification time put back leaves the change time as the latest step.
    return age(modifiedSeconds, modifiedNanoseconds) < kMarginNs
        || age(changedSeconds, changedNanoseconds) < kMarginNs;
}

} // namespace vantrel
