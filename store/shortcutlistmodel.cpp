#include "shortcutlistmodel.h"

#include <algorithm>
#include <cstring>

namespace vantrel {

QString shownPart(const QString &text)
{
    QString shown = text;
    if (text.size() > kShownCharacters) {
        qsizetype cut = kShownCharacters;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        shown = text.left(cut) + QChar(0x2026);
    }
    // Drawn as nothing, a NUL would hide a command that cannot start as it reads.
    return shown.replace(QChar(0), kNulMark);
}

ShortcutListModel::ShortcutListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ShortcutListModel::setLines(const ListLines &lines)
{
    beginResetModel();
    m_lines = lines;
    m_direct = true;
    m_rows = {};
    m_texts = {};
    endResetModel();
}

int ShortcutListModel::count() const
{
    return int(m_direct ? m_lines.lines.size() : qsizetype(m_rows.size()));
}

QString ShortcutListModel::text(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    if (m_direct)
        return m_lines.text(row);
    const quint32 ref = m_rows[size_t(row)];
    return ref & kText ? m_texts[ref & ~kText] : m_lines.text(ref);
}

QString ShortcutListModel::shownText(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    const quint32 ref = m_direct ? quint32(row) : m_rows[size_t(row)];
    if (ref & kText)
        return shownPart(m_texts[ref & ~kText]);
    // A character takes at most four bytes of UTF-8 and one of Windows-1252, so this many bytes
    // hold the characters shown and one more where the line goes on; a character cut at the end
    // lies past them.
    const LineSpan span = m_lines.lines.at(ref);
    const qsizetype enough = (kShownCharacters + 1) * (span.windows1252 ? 1 : 4);
    const QByteArrayView bytes = m_lines.lineBytes(ref);
    if (bytes.size() <= enough)
        return shownPart(m_lines.text(ref));
    ListLines start;
    start.bytes = bytes.first(enough).toByteArray();
    start.lines = { LineSpan { 0, 0, span.windows1252, span.ascii } };
    return shownPart(start.text(0));
}

bool ShortcutListModel::reads(int row, const QString &text) const
{
    const quint32 ref = m_direct ? quint32(row) : m_rows[size_t(row)];
    if (ref & kText)
        return m_texts[ref & ~kText] == text;
    if (m_lines.lines.at(ref).windows1252)
        return m_lines.text(ref) == text;
    // Compared as they are, without making the line a string; most lines are ASCII, whose bytes
    // are their characters.
    const QByteArrayView bytes = m_lines.lineBytes(ref);
    if (m_lines.lines.at(ref).ascii)
        return QLatin1StringView(bytes) == text;
    return QAnyStringView::equal(QUtf8StringView(bytes), text);
}

QStringList ShortcutListModel::texts() const
{
    QStringList all;
    all.reserve(count());
    for (int row = 0; row < count(); ++row)
        all.append(text(row));
    return all;
}

void ShortcutListModel::makeRows()
{
    if (!m_direct)
        return;
    m_rows.resize(size_t(m_lines.lines.size()));
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i] = quint32(i);
    m_direct = false;
}

bool ShortcutListModel::insertText(int row, const QString &text)
{
    if (row < 0 || row > count())
        return false;
    makeRows();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(m_rows.begin() + row, quint32(m_texts.size()) | kText);
    m_texts.push_back(text);
    endInsertRows();
    return true;
}

bool ShortcutListModel::setText(int row, const QString &text)
{
    if (row < 0 || row >= count())
        return false;
    if (reads(row, text))
        return true; // a row given its own text keeps its bytes
    makeRows();
    quint32 &ref = m_rows[size_t(row)];
    if (ref & kText) {
        m_texts[ref & ~kText] = text;
    } else {
        ref = quint32(m_texts.size()) | kText;
        m_texts.push_back(text);
    }
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

bool ShortcutListModel::moveRowTo(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count())
        return false;
    if (from == to)
        return true;
    makeRows();
    const auto at = [this](int row) { return m_rows.begin() + row; };
    // Rotated in place: the rows keep their places in the view, only their texts change, so the
    // view repaints them without laying out every row again.
    if (from < to)
        std::rotate(at(from), at(from + 1), at(to + 1));
    else
        std::rotate(at(to), at(from), at(from + 1));
    emit dataChanged(
        index(std::min(from, to)), index(std::max(from, to)), { Qt::DisplayRole, Qt::EditRole });
    return true;
}

bool ShortcutListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > this->count())
        return false;
    makeRows();
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    const auto first = m_rows.begin() + row;
    for (auto it = first; it != first + count; ++it) {
        if (*it & kText)
            m_texts[*it & ~kText] = QString(); // the slot stays; its text goes
    }
    m_rows.erase(first, first + count);
    endRemoveRows();
    return true;
}

bool ShortcutListModel::isUnchanged() const
{
    if (m_direct)
        return true;
    if (qsizetype(m_rows.size()) != m_lines.lines.size())
        return false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i] != i)
            return false;
    }
    return true;
}

ListLines ShortcutListModel::encode(ListEncoding encoding) const
{
    ListLines out;
    out.encoding = encoding;
    const int rows = count();
    out.count = rows;
    if (rows == 0)
        return out; // an empty list is an empty file, byte-order mark or not

    Windows1252Lines ownLines(m_lines);

    // The bytes of each row and where they come from; only changed rows are encoded.
    struct Piece
    {
        QByteArrayView bytes;
        bool windows1252;
        bool ascii; // known to be ASCII
    };
    std::vector<Piece> pieces(size_t(rows), Piece { {}, false, false });
    std::vector<QByteArray> encoded; // the new lines' bytes, kept while pieces point into them
    encoded.reserve(m_texts.size());
    const qsizetype bom = encoding == ListEncoding::Utf8WithBom ? 3 : 0;
    qsizetype size = bom;
    for (int row = 0; row < rows; ++row) {
        const quint32 ref = m_direct ? quint32(row) : m_rows[size_t(row)];
        Piece &piece = pieces[size_t(row)];
        if (!(ref & kText)) {
            const LineSpan line = m_lines.lines.at(ref);
            piece = { m_lines.lineBytes(ref), bool(line.windows1252), bool(line.ascii) };
        } else {
            bool windows1252 = false;
            const QByteArrayView bytes = newRowBytes(
                m_texts[ref & ~kText], encoding, ownLines, &encoded.emplace_back(), &windows1252);
            piece = { bytes, windows1252, false };
            // A code page that cannot hold a line leaves it UTF-8: the list now mixes the two.
            if (encoding == ListEncoding::Windows1252 && !windows1252
                && std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; }))
                out.encoding = ListEncoding::Utf8;
        }
        size += piece.bytes.size() + 2;
    }

    out.bytes = QByteArray(size, Qt::Uninitialized);
    char *const start = out.bytes.data();
    char *p = start;
    if (bom > 0) {
        std::memcpy(p, "\xEF\xBB\xBF", 3);
        p += 3;
    }
    out.lines.reserve(rows);
    for (const Piece &piece : pieces) {
        out.lines.append(
            LineSpan { quint32(p - start), 2, quint32(piece.windows1252), quint32(piece.ascii) });
        out.holdsWindows1252 = out.holdsWindows1252 || piece.windows1252;
        std::memcpy(p, piece.bytes.data(), size_t(piece.bytes.size()));
        p += piece.bytes.size();
        *p++ = '\r';
        *p++ = '\n';
    }
    return out;
}

QByteArrayView ShortcutListModel::newRowBytes(const QString &text, ListEncoding encoding,
    Windows1252Lines &own, QByteArray *encoded, bool *windows1252) const
{
    // Where UTF-8 and Windows-1252 lines mix, a new line is UTF-8, so a changed row whose text
    // is one of the file's Windows-1252 lines (a moved one) takes that line's bytes.
    const bool mixed = m_lines.holdsWindows1252 && encoding != ListEncoding::Windows1252;
    if (const qsizetype found = mixed ? own.find(text) : -1; found >= 0) {
        *windows1252 = true;
        return m_lines.lineBytes(found);
    }
    *encoded = encodeNewLine(text, encoding, windows1252);
    return *encoded;
}

bool ShortcutListModel::newRowIsWindows1252(const QString &text, ListEncoding encoding) const
{
    Windows1252Lines own(m_lines);
    QByteArray encoded;
    bool windows1252 = false;
    newRowBytes(text, encoding, own, &encoded, &windows1252);
    return windows1252;
}

void ShortcutListModel::rebase(const ListLines &lines)
{
    if (lines.lines.size() != count())
        return;
    m_lines = lines;
    m_direct = true;
    m_rows = {};
    m_texts = {};
}

int ShortcutListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ShortcutListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return shownText(index.row());
    if (role == Qt::EditRole)
        return text(index.row());
    return QVariant();
}

bool ShortcutListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    return setText(index.row(), value.toString());
}

Qt::ItemFlags ShortcutListModel::flags(const QModelIndex &index) const
{
    // A row can be dragged to a place between rows, never onto another row.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled
        | Qt::ItemNeverHasChildren;
}

Qt::DropActions ShortcutListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

} // namespace vantrel
