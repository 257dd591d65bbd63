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
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\r' || line[i] == u'\n') {
            line.truncate(i);
            break;
        }
    }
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
    const QByteArray bytes = encodeLines({ line }, wanted);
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
