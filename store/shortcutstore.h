#pragma once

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
    bool ok() const { return error.isEmpty(); }
};

struct LoadResult
{
    QStringList lines;
    qsizetype count = 0; // the lines of the file, also those not kept in lines
    ListLines file; // the file's bytes and lines, none made into a string
    QString error;
    bool ok() const { return error.isEmpty(); }
};

class ShortcutStore
{
public:
    explicit ShortcutStore(const QString &programFolder);

    QString listFilePath() const;
    QString scratchFilePath() const;

    /// Reads the list file, creating it empty when missing. Fails when the file cannot be
    /// opened for appending (so a read-only list fails although it is only read), is larger
    /// than kMaxListFileBytes, cannot be read, or holds more than kMaxEntries lines; the lines
    /// are then empty. Only the first \a keep lines are kept; all are counted.
    LoadResult LoadShortcutList(qsizetype keep = kAllLines);

    /// Rewrites the list file with \a entries. An entry that is a line of the list as last read
    /// or written is written in that line's bytes. Refuses a list larger than
    /// kMaxListFileBytes. On failure the file keeps its old content whole.
    StoreResult SaveShortcutList(const QStringList &entries);
    /// Rewrites the list file with the rows of \a list, a row that is a line of the file in its
    /// bytes. Rows that are the file's lines unchanged are not encoded at all, and nothing is
    /// written when the file still holds them. On success the rows are over the bytes written;
    /// on failure the file keeps its old content whole.
    StoreResult SaveShortcutList(ShortcutListModel &list);

    /// Makes sure the scratch file exists.
    StoreResult touchScratchFile();

    /// Splits \a line at its first comma through the scratch file: \a title gets the text before
    /// the comma (the whole line without one), \a command the text up to the next comma. An
    /// output that the read does not reach keeps its value; failing steps are passed over.
    void SplitEntry(const QString &line, QString &title, QString &command);

private:
    QByteArray encodeEntries(const QStringList &entries) const;
    StoreResult saveBytes(const QByteArray &bytes, bool *written);

    QString m_folder;
    // The list file as last read or written.
    ListLines m_file;
    // The encoding the list file was last read or written in; the scratch file follows it.
    ListEncoding m_encoding = ListEncoding::Utf8;
};

} // namespace vantrel
