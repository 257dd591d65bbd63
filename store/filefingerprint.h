#pragma once

#include <QString>

namespace vantrel {

/// One state of a file on disk, known without reading it: size, modification and change times,
/// inode and device. Another program's save changes the change time at least, which no program
/// can put back; equal bytes under a new fingerprint (a touch) are told by the content.
struct FileFingerprint
{
    bool exists = false; // false also when the file cannot be looked at
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    quint64 inode = 0;
    quint64 device = 0;

    bool operator==(const FileFingerprint &) const = default;

    /// Tells whether the file was modified or changed so lately (within two seconds) that another
    /// write could still come in the same step of the file system's clock, leaving size, times
    /// and inode as they are; such a fingerprint is confirmed by the content.
    bool isRecent() const;

    /// The fingerprint of what \a path names now, following a symbolic link; exists is false
    /// when there is nothing there or it cannot be looked at.
    static FileFingerprint of(const QString &path);
};

} // namespace vantrel
