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

    // Taken before the read: a change in between then shows as a new fingerprint over bytes
    // already seen, which the content check accepts, never as an old one over unseen bytes.
    const FileFingerprint print = FileFingerprint::of(path);
    QByteArray bytes;
    result.error = readWholeFile(path, &bytes);
    if (!result.ok())
        return result;

    DecodedLines decoded = decodeLines(bytes, keep);
    if (decoded.count > kMaxEntries) {
        result.error
            = QStringLiteral("Cannot load %1: the list holds more than 32,767 entries").arg(path);
        return result;
    }
    m_encoding = decoded.encoding;
    result.lines = std::move(decoded.lines);
    result.count = decoded.count;
    result.changedOutside = m_seen && bytes != m_seenBytes;
    m_seen = true;
    m_seenPrint = print;
    m_seenRecent = print.isRecent();
    m_seenBytes = bytes;
    return result;
}

StoreResult ShortcutStore::SaveShortcutList(const QStringList &entries)
{
    const QString path = listFilePath();
    // A file deleted since holds nothing a save could overwrite; one changed since is left as
    // it is.
    if (!listFileUnchanged() && FileFingerprint::of(path).exists)
        return StoreResult {
            QStringLiteral("Not saved: %1 was changed by another program").arg(path), true
        };
    StoreResult result { touchForAppend(path) };
    if (!result.ok())
        return result;

    ListEncoding written = m_encoding;
    const QByteArray bytes = encodeLines(entries, m_encoding, &written);

    // The same bytes again need no write, and no sync that the user would wait for. A file of
    // another size cannot hold them; one of the same size is compared a block at a time, so no
    // second copy of the list is made.
    if (QFileInfo(path).size() == bytes.size() && fileHolds(path, bytes)) {
        removeInterruptedSave(path);
        return result;
    }

    result.error = replaceFileContent(path, bytes);
    if (!result.ok())
        return result;
    m_encoding = written;
    m_seen = true;
    m_seenBytes = bytes;
    m_seenPrint = FileFingerprint::of(path);
    // Just written, so recent: the next check compares the bytes, and a file that another
    // program put there since the rename cannot pass as this one.
    m_seenRecent = true;
    return result;
}

bool ShortcutStore::listFileUnchanged()
{
    if (!m_seen)
        return true;
    const QString path = listFilePath();
    const FileFingerprint now = FileFingerprint::of(path);
    if (now.exists && now == m_seenPrint && !m_seenRecent)
        return true;
    if (!now.exists || now.size != m_seenBytes.size() || !fileHolds(path, m_seenBytes))
        return false;
    m_seenPrint = now; // the same bytes again, touched or written alike
    m_seenRecent = now.isRecent();
    return true;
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
