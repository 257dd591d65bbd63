#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <QList>
#include <limits>

namespace vantrel {

// How a list file's bytes map to text. Lists written on older systems are single-byte
// Windows-1252; anything that is valid UTF-8 is taken as UTF-8. A list that mixes the two is
// read line by line: a valid UTF-8 line as UTF-8, any other line as Windows-1252.
// The encoding of a list says how a line that is not one of its own is written: Utf8 and
// Utf8WithBom in UTF-8 (the latter after a byte-order mark), Windows1252 in that code page
// wherever it can hold the line and cannot be mistaken for UTF-8, else in UTF-8.
enum class ListEncoding { Utf8, Utf8WithBom, Windows1252 };

inline constexpr qsizetype kAllLines = std::numeric_limits<qsizetype>::max();

/// Where one line starts in a list file's bytes and how it reads. The line runs up to its line
/// end, which lies just before the next line's start or the end of the bytes. Four bytes a line
/// for a list of up to 256 MiB.
struct LineSpan
{
    quint32 start : 28 = 0;
    quint32 lineEnd : 2 = 0; // the line end's bytes: 2 for CR LF, 1 for CR or LF, 0 for none
    quint32 windows1252 : 1 = 0; // the line is not valid UTF-8
    quint32 ascii : 1 = 0; // known to hold ASCII only; 0 also when not known
};
inline constexpr qsizetype kMaxSplitBytes = qsizetype(1) << 28;

/// A list file's bytes and its lines over them, none of them made into a string.
struct ListLines
{
    QByteArray bytes;
    QList<LineSpan> lines; // empty when the file holds more lines than were allowed; shared on copy
    qsizetype count = 0; // all lines of the bytes
    ListEncoding encoding = ListEncoding::Utf8;
    bool holdsWindows1252 = false; // some line is not valid UTF-8
    // Writing the lines back, each with CR LF after it, gives exactly these bytes.
    bool exact = true;

    /// The text of line \a index.
    QString text(qsizetype index) const;
    /// The bytes of line \a index, its line end not included.
    QByteArrayView lineBytes(qsizetype index) const;
};

/// The Windows-1252 lines of a list by their text, so that a line written again keeps its bytes
/// where a new line would be UTF-8. Made at the first look-up.
class Windows1252Lines
{
public:
    explicit Windows1252Lines(const ListLines &list)
        : m_list(list)
    {
    }
    /// The index of a Windows-1252 line of the list that reads as \a text, or -1.
    qsizetype find(const QString &text);

private:
    const ListLines &m_list;
    QHash<QString, qsizetype> m_lines;
    bool m_made = false;
};

/// Splits list-file bytes into lines. CR LF, a lone CR and a lone LF each end a line; a line end
/// at the very end adds no empty line. Never fails: every byte sequence decodes one way or the
/// other, and a Windows-1252 decode maps each of the 256 byte values to its own character.
/// Lines past the first \a maxLines are only counted, and then no lines are given at all, only
/// the count. The bytes must be fewer than kMaxSplitBytes.
ListLines splitListLines(const QByteArray &bytes, qsizetype maxLines = kAllLines);

/// The index of the first line end (CR or LF) in \a text, or -1 when it holds none.
qsizetype firstLineEnd(QStringView text);
/// Whether \a text holds a line end (CR or LF), which a list entry, one line of the list, never
/// does.
inline bool holdsLineEnd(QStringView text)
{
    return firstLineEnd(text) >= 0;
}

/// The bytes \a text is written as when it is a new line of a list in \a encoding;
/// \a windows1252 tells whether they are Windows-1252 and not UTF-8.
QByteArray encodeNewLine(const QString &text, ListEncoding encoding, bool *windows1252 = nullptr);

/// The bytes of \a text, the text of a line as ListLines::text reads it: in Windows-1252 when the
/// line is (\a windows1252), else in UTF-8, so that a part of a line gets the line's own bytes.
/// Text with a character that Windows-1252 lacks is given in UTF-8 all the same.
QByteArray encodeLine(const QString &text, bool windows1252);

} // namespace vantrel
