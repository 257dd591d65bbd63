#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace vantrel {

// The small set of file steps the store is made of, on POSIX calls so that each failure keeps
// the system's own reason. Every function returns an empty string on success and otherwise the
// message a user is shown, naming the file and the reason.

/// Opens \a path for appending and closes it again, creating it empty when missing. Refuses a
/// path that is not a regular file (a FIFO would block, a device would be written) and a file
/// without any write permission bit, which counts as read-only even for root.
QString touchForAppend(const QString &path);

/// Reads the whole regular file at \a path. A file larger than \a maxSize bytes (when not
/// negative) is refused before it is read.
QString readWholeFile(const QString &path, QByteArray *bytes, qint64 maxSize = -1);

/// Tells whether the regular file at \a path holds exactly \a bytes, reading it a block at a time
/// so that no second copy of the file is made. False when it cannot be read, with the message in
/// \a unreadable when given.
bool fileHolds(const QString &path, const QByteArray &bytes, QString *unreadable = nullptr);

/// Replaces the content of \a path with \a bytes so that, whatever happens, the file holds
/// either its old content or the new one, complete. Keeps the file's mode, owner and group,
/// syncs the data and then the folder, and leaves no temporary file behind. Works without
/// /proc, through a named temporary file beside \a path. \a lastCheck, when given, runs once
/// the new content is synced, just before it is moved over the file: a message from it leaves
/// the file as it is and is returned.
QString replaceFileContent(
    const QString &path, const QByteArray &bytes, const std::function<QString()> &lastCheck = {});

/// Removes the file that a save of \a path killed just before its rename may have left beside
/// it. Does nothing when there is none.
void removeInterruptedSave(const QString &path);

// The scratch file's steps. None of them follows a symbolic link: a link where the scratch file
// belongs is removed itself, or else refused, so nothing is read, written or created through it.

/// Opens \a path for appending and closes it again, creating it empty when nothing is there, as
/// touchForAppend does; a symbolic link, dangling or not, is refused like anything else that is
/// not a regular file.
QString touchWithoutFollowing(const QString &path);

/// Deletes \a path (a link itself, never what it points to). False when it cannot.
bool removeFile(const QString &path);

/// Creates \a path anew and writes \a bytes to it. False, with nothing created or written
/// anywhere, when anything already stands at the path (a link included) or the folder refuses.
bool writeNewFile(const QString &path, const QByteArray &bytes);

/// Tells whether the regular file at \a path, not a link, holds exactly \a bytes. Reads no more
/// than one byte past them. False when it cannot be read.
bool holdsExactly(const QString &path, const QByteArray &bytes);

} // namespace vantrel
