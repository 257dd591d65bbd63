#include "shortcutstore.h"

#include "atomicfile.h"

#include <QFileInfo>

namespace vantrel {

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

    ListLines list;
    if (!m_file.bytes.isEmpty() && QFileInfo(path).size() == m_file.bytes.size()
        && fileHolds(path, m_file.bytes)) {
        // The file holds what was last read or written, as after a save: its lines are known,
        // and the list is not read into a second copy.
        list = m_file;
    } else {
        QByteArray bytes;
        result.error = readWholeFile(path, &bytes, kMaxListFileBytes);
        if (!result.ok())
            return result;
        list = splitListLines(bytes, kMaxEntries);
    }
    if (list.count > kMaxEntries) {
        result.error
            = QStringLiteral("Cannot load %1: the list holds more than 32,767 entries").arg(path);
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
    return result;
}

QByteArray ShortcutStore::encodeEntries(const QStringList &entries) const
{
    // A UTF-8 list is written as a whole; its lines encode back to their own bytes.
    const bool mixed = m_file.holdsWindows1252 && m_encoding != ListEncoding::Windows1252;
    if (m_encoding != ListEncoding::Windows1252 && !mixed)
        return encodeLines(entries, m_encoding);
    if (entries.isEmpty())
        return {};

    // Where UTF-8 and Windows-1252 lines mix, a new line is UTF-8, so an entry that is one of
    // the list's Windows-1252 lines takes that line's bytes. A list of Windows-1252 lines alone
    // encodes each of them back to its bytes.
    Windows1252Lines ownLines(m_file);
    QByteArray bytes;
    if (m_encoding == ListEncoding::Utf8WithBom)
        bytes += "\xEF\xBB\xBF";
    for (const QString &entry : entries) {
        const qsizetype own = mixed ? ownLines.find(entry) : -1;
        if (own >= 0)
            bytes += m_file.lineBytes(own);
        else
            bytes += encodeNewLine(entry, m_encoding);
        bytes += "\r\n";
    }
    return bytes;
}

StoreResult ShortcutStore::SaveShortcutList(const QStringList &entries)
{
    const QByteArray bytes = encodeEntries(entries);
    bool written = false;
    const StoreResult result = saveBytes(bytes, &written);
    if (written) {
        m_file = splitListLines(bytes);
        m_encoding = m_file.encoding;
    }
    return result;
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
    StoreResult result { touchForAppend(path) };
    if (!result.ok())
        return result;
    if (bytes.size() > kMaxListFileBytes) { // the next start would refuse it
        result.error = QStringLiteral("Cannot save %1: the list would be larger than %2 MiB")
                           .arg(path)
                           .arg(kMaxListFileBytes / (1024 * 1024));
        return result;
    }

    // The same bytes again need no write, and no sync that the user would wait for. A file of
    // another size cannot hold them; one of the same size is compared a block at a time, so no
    // second copy of the list is made.
    if (QFileInfo(path).size() == bytes.size() && fileHolds(path, bytes)) {
        removeInterruptedSave(path);
        return result;
    }

    result.error = replaceFileContent(path, bytes);
    *written = result.ok();
    return result;
}

StoreResult ShortcutStore::touchScratchFile()
{
    return StoreResult { touchForAppend(scratchFilePath()) };
}

void ShortcutStore::SplitEntry(const QString &line, QString &title, QString &command)
{
    const QString path = scratchFilePath();
    // Every step runs even when the one before it failed: a missing scratch file is normal the
    // first time, and a split that cannot write still reads what is there.
    // The scratch file is written in the list's encoding, without a byte-order mark.
    const ListEncoding wanted
        = m_encoding == ListEncoding::Windows1252 ? m_encoding : ListEncoding::Utf8;
    ListEncoding written = wanted;
    const QByteArray bytes = encodeLines({ line }, wanted, &written);
    removeFile(path);
    appendToFile(path, bytes);

    QByteArray stored;
    if (!readWholeFile(path, &stored).isEmpty())
        return;
    const QStringList lines = decodeLinesAs(stored, written);
    if (lines.isEmpty())
        return; // nothing to read: both outputs keep their values

    const QString &first = lines.first();
    const qsizetype comma = first.indexOf(u',');
    if (comma < 0) {
        title = first;
        return;
    }
    title = first.left(comma);
    const qsizetype next = first.indexOf(u',', comma + 1);
    command = first.mid(comma + 1, next < 0 ? -1 : next - comma - 1);
}

} // namespace vantrel
