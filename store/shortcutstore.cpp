#include "shortcutstore.h"

#include "atomicfile.h"

#include <QFileInfo>

namespace vantrel {

namespace {

// The two fields as the reader takes them from the one line the scratch file holds, up to its
// line end: the title runs to the first comma, or to the line end when there is none (the
// command then keeps its value); the command runs from there to the next comma.
void splitFields(QStringView line, QString &title, QString &command)
{
    if (const qsizetype end = firstLineEnd(line); end >= 0)
        line.truncate(end);
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0) {
        title = line.toString();
        return;
    }
    title = line.left(comma).toString();
    const qsizetype next = line.indexOf(u',', comma + 1);
    command = line.mid(comma + 1, next < 0 ? -1 : next - comma - 1).toString();
}

} // namespace

ShortcutStore::ShortcutStore(const QString &programFolder)
    : m_folder(programFolder)
{
}

QString ShortcutStore::listFilePath() const
{
    return m_folder + u'/' + QLatin1String(kListFileName);
}

QString ShortcutStore::scratchFilePath() const
{
    return m_folder + u'/' + QLatin1String(kScratchFileName);
}

LoadResult ShortcutStore::LoadShortcutList(qsizetype keep)
{
    const QString path = listFilePath();
    LoadResult result;
    result.error = touchForAppend(path);
    if (!result.ok())
        return result;

    // Taken before the read: a change in between then shows as a new fingerprint over bytes
    // already seen, which the content check accepts, never as an old one over unseen bytes.
    const FileFingerprint print = FileFingerprint::of(path);
    ListLines list;
    if (m_seen && listFileUnchanged()) {
        // The file holds what was last read or written, as after a save: its lines are known,
        // and the list is not read into a second copy. The fingerprint tells it, or the bytes
        // where the fingerprint cannot.
        list = m_file;
    } else {
        QByteArray bytes;
        result.error = readWholeFile(path, &bytes, kMaxListFileBytes);
        if (!result.ok())
            return result;
        result.changedOutside = m_seen && bytes != m_file.bytes;
        list = splitListLines(bytes, kMaxEntries);
    }
    if (list.count > kMaxEntries) {
        result.error
            = QStringLiteral("Cannot load %1: the list holds more than 32,767 entries").arg(path);
        result.changedOutside = false;
        return result;
    }
    const qsizetype kept = qMin(keep, list.count);
    result.lines.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i)
        result.lines.append(list.text(i));
    result.count = list.count;
    result.file = list;
    m_file = std::move(list);
    m_encoding = m_file.encoding;
    m_seen = true;
    m_seenPrint = print;
    m_seenRecent = print.isRecent();
    return result;
}

StoreResult ShortcutStore::SaveShortcutList(const QStringList &entries)
{
    // The entries as rows over the list as last read or written, each given its text in place:
    // a row that keeps its line's text keeps its bytes, as in the list box.
    ShortcutListModel rows;
    rows.setLines(m_file);
    const int kept = int(qMin(entries.size(), qsizetype(rows.count())));
    if (rows.count() > kept)
        rows.removeRows(kept, rows.count() - kept);
    for (int row = 0; row < kept; ++row)
        rows.setText(row, entries.at(row));
    for (qsizetype row = kept; row < entries.size(); ++row)
        rows.insertText(int(row), entries.at(row));
    return SaveShortcutList(rows);
}

StoreResult ShortcutStore::SaveShortcutList(ShortcutListModel &list)
{
    // Rows that are the file's lines as read, each with CR LF after it, are the bytes read.
    const bool asRead = list.isUnchanged() && list.lines().exact;
    const ListLines lines = asRead ? list.lines() : list.encode(m_encoding);
    bool written = false;
    const StoreResult result = saveBytes(lines.bytes, &written);
    // The file holds the encoded rows now: they are the rows' lines, one copy shared with the
    // store, and the rows need no texts of their own any more.
    if (result.ok() && (written || !asRead)) {
        m_file = lines;
        m_encoding = m_file.encoding;
        if (!asRead)
            list.rebase(m_file);
    }
    return result;
}

StoreResult ShortcutStore::saveBytes(const QByteArray &bytes, bool *written)
{
    const QString path = listFilePath();
    const bool existed = FileFingerprint::of(path).exists;
    StoreResult result { touchForAppend(path) };
    if (!result.ok())
        return result;
    if (bytes.size() > kMaxListFileBytes) { // the next start would refuse it
        result.error = QStringLiteral("Cannot save %1: the list would be larger than %2 MiB")
                           .arg(path)
                           .arg(kMaxListFileBytes / (1024 * 1024));
        return result;
    }

    // The same bytes again need no write, and no sync that the user would wait for. The list as
    // last read or written, in a file found unchanged, is known to be there; otherwise a file of
    // another size cannot hold the bytes, and one of the same size is compared a block at a
    // time, so no second copy of the list is made.
    const bool known
        = m_seen && bytes.isSharedWith(m_file.bytes) && listFileState() == ListFileState::Unchanged;
    if (known || (QFileInfo(path).size() == bytes.size() && fileHolds(path, bytes))) {
        removeInterruptedSave(path);
        return result;
    }

    // Another program's change is looked for last, once the new list is on disk and synced, so
    // that one made while this save wrote is found too. The empty file made above in place of a
    // missing one is this save's own.
    const FileFingerprint made = existed ? FileFingerprint() : FileFingerprint::of(path);
    result.error = replaceFileContent(path, bytes, [&]() -> QString {
        QString unreadable;
        switch (listFileState(&unreadable)) {
        case ListFileState::Unchanged:
        case ListFileState::Gone: // it held nothing a save could overwrite
            return {};
        case ListFileState::Unreadable:
            return unreadable;
        case ListFileState::Changed:
            if (!existed && FileFingerprint::of(path) == made)
                return {};
            result.changedOutside = true;
            return QStringLiteral("Not saved: %1 was changed by another program").arg(path);
        }
        return {};
    });
    if (!result.ok())
        return result;
    *written = true;
    m_seen = true;
    m_seenPrint = FileFingerprint::of(path);
    // Just written, so recent: the next check compares the bytes, and a file that another
    // program put there since the rename cannot pass as this one.
    m_seenRecent = true;
    return result;
}

ListFileState ShortcutStore::listFileState(QString *unreadable)
{
    if (!m_seen)
        return ListFileState::Unchanged;
    const QString path = listFilePath();
    const FileFingerprint now = FileFingerprint::of(path);
    if (!now.exists)
        return ListFileState::Gone;
    if (now == m_seenPrint && !m_seenRecent)
        return ListFileState::Unchanged;
    if (now.size != m_file.bytes.size())
        return ListFileState::Changed;
    QString why;
    if (!fileHolds(path, m_file.bytes, &why)) {
        if (why.isEmpty())
            return ListFileState::Changed;
        if (unreadable)
            *unreadable = why;
        return ListFileState::Unreadable;
    }
    m_seenPrint = now; // the same bytes again, touched or written alike
    m_seenRecent = now.isRecent();
    return ListFileState::Unchanged;
}

bool ShortcutStore::listFileUnchanged()
{
    return listFileState() == ListFileState::Unchanged;
}

StoreResult ShortcutStore::touchScratchFile()
{
    return StoreResult { touchWithoutFollowing(scratchFilePath()) };
}

bool ShortcutStore::SplitEntry(const QString &line, QString &title, QString &command)
{
    const QString path = scratchFilePath();
    // Kept through the scratch file so the last split line stays on disk. Every step runs even
    // when the one before it failed: a missing scratch file is normal the first time.
    // The scratch file is written in the list's encoding, without a byte-order mark.
    const ListEncoding wanted
        = m_encoding == ListEncoding::Windows1252 ? m_encoding : ListEncoding::Utf8;
    const QByteArray bytes = encodeNewLine(line, wanted) + "\r\n";
    removeFile(path);
    writeNewFile(path, bytes);
    const bool kept = holdsExactly(path, bytes);

    // The fields come from the line itself, never from what the file was found to hold: a
    // scratch file that could not be replaced (a read-only folder, a link, a folder in its
    // place) would otherwise give every entry the command of an old line.
    splitFields(line, title, command);
    return kept;
}

} // namespace vantrel
