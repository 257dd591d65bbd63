#pragma once

#include "filefingerprint.h"
#include "listencoding.h"
#include "shortcutlistmodel.h"

#include <QString>
#include <QStringList>

namespace vantrel {

// The list file keeps one shortcut entry a line, "title,command", CR LF after each, in list
// order. The scratch file holds the last entry that was split.
inline constexpr char kListFileName[] = "vantrel.ini";
inline constexpr char kScratchFileName[] = "temp";
inline constexpr int kMaxEntries = 32767;
// Far more than 32,767 long entries take, far less than memory: a larger file is not read.
inline constexpr qint64 kMaxListFileBytes = 64 * 1024 * 1024;
static_assert(kMaxListFileBytes < kMaxSplitBytes);

/// The outcome of a store step that can fail: empty error on success, else a message that
/// names the file and the system's reason.
struct StoreResult
{
    QString error;
    // Set with the error when a save found the list file changed by another program since this
    // store last read or wrote it, and replaced nothing.
    bool changedOutside = false;
    bool ok() const { return error.isEmpty(); }
};

struct LoadResult
{
    QStringList lines;
    qsizetype count = 0; // the lines of the file, also those not kept in lines
    ListLines file; // the file's bytes and lines, none made into a string
    QString error;
    // The file read is not what this store last read or wrote: another program changed it.
    bool changedOutside = false;
    bool ok() const { return error.isEmpty(); }
};

/// What a look at the list file finds, set against what the store last read or wrote.
enum class ListFileState {
    Unchanged, // the same file, or nothing read or written yet
    Changed, // another program changed or replaced it
    Gone, // nothing there, or nothing that can be looked at
    Unreadable, // there, but it cannot be opened or read (too many open files, say)
};

class ShortcutStore
{
public:
    explicit ShortcutStore(const QString &programFolder);

    QString listFilePath() const;
    /// The encoding of the list file as last read or written, in which a save writes new lines.
    ListEncoding encoding() const { return m_encoding; }
    QString scratchFilePath() const;

    /// Reads the list file, creating it empty when missing, and remembers what it read. Fails
    /// when the file cannot be opened for appending (so a read-only list fails although it is
    /// only read), is larger than kMaxListFileBytes, cannot be read, or holds more than
    /// kMaxEntries lines; the lines are then empty and what was remembered before stays. Only
    /// the first \a keep lines are kept; all are counted.
    LoadResult LoadShortcutList(qsizetype keep = kAllLines);

    /// Rewrites the list file with the rows of \a list and remembers what it wrote. A row that is
    /// a line of the file is written in its bytes; a changed row is encoded as ShortcutListModel::
    /// encode says. Rows that are the file's lines unchanged are not encoded at all, and nothing
    /// is written when the file still holds them. On success the rows are over the bytes
    /// written. Refuses a list larger than kMaxListFileBytes. On failure the file keeps its old
    /// content whole. Replaces nothing, with changedOutside set, when the file is there but not
    /// what this store last read or wrote; that is looked at last, once the new content is
    /// synced, just before it takes the file's place.
    StoreResult SaveShortcutList(ShortcutListModel &list);
    /// The same save of \a entries, taken as the rows of the list as last read or written with
    /// entry i given to row i: an entry that is its row's text keeps that line's bytes.
    StoreResult SaveShortcutList(const QStringList &entries);

    /// Looks at the list file: Unchanged when it is still what this store last read or wrote,
    /// by the same fingerprint or else the same bytes (also while nothing has been read or
    /// written). A file that cannot be opened or read is Unreadable, never Changed, with the
    /// message in \a unreadable when given.
    ListFileState listFileState(QString *unreadable = nullptr);
    /// listFileState() is Unchanged.
    bool listFileUnchanged();

    /// Makes sure the scratch file exists, without following a link there. Fails when it cannot
    /// be created or opened for appending, or is not a regular file.
    StoreResult touchScratchFile();

    /// Splits \a line at its first comma: \a title gets the text before the comma (the whole
    /// line without one), \a command the text up to the next comma. An output that the read
    /// does not reach keeps its value. The line passes through the scratch file on the way, and
    /// a failing step there is passed over without changing the outputs. Returns whether the
    /// scratch file now holds the line.
    bool SplitEntry(const QString &line, QString &title, QString &command);

private:
    StoreResult saveBytes(const QByteArray &bytes, bool *written);

    QString m_folder;
    // The list file as last read or written.
    ListLines m_file;
    // The encoding the list file was last read or written in; the scratch file follows it.
    ListEncoding m_encoding = ListEncoding::Utf8;
    // Whether m_file holds what the list file held when this store last read or wrote it. The
    // fingerprint is recent when the file had been modified just before it was taken; the next
    // check then compares the bytes.
    bool m_seen = false;
    FileFingerprint m_seenPrint;
    bool m_seenRecent = false;
};

} // namespace vantrel
