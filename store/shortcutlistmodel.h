#pragma once

#include "listencoding.h"

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

namespace vantrel {

// The rows of the shortcut list over the lines of the list file as read: the file's bytes and
// where each line lies in them. A row's text is made from its bytes only when it is asked for
// (a row drawn, split, selected or copied back); a row that is inserted or changed keeps its
// new text. The display role gives the shown text (shownText), the edit role the whole. Row
// operations outside the rows fail and change nothing.
/// How much of a long entry is laid out where it is shown: a line of megabytes would take seconds
/// a repaint.
inline constexpr qsizetype kShownCharacters = 4000;

/// How a NUL shows where an entry is shown: SYMBOL FOR NULL.
inline constexpr QChar kNulMark(0x2400);

/// The first kShownCharacters characters of \a text, then "…" where the text goes on; a pair of
/// surrogates is never cut. A NUL shows as kNulMark.
QString shownPart(const QString &text);

class ShortcutListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ShortcutListModel(QObject *parent = nullptr);

    /// Every row anew: one a line of \a lines, in file order.
    void setLines(const ListLines &lines);

    int count() const;
    /// The text of row \a row, or "" outside the rows.
    QString text(int row) const;
    /// Row \a row as a list shows it (shownPart): its first kShownCharacters characters, then "…"
    /// where the text goes on, a NUL as kNulMark. Made from no more of the row's bytes than those
    /// characters take.
    QString shownText(int row) const;
    /// The texts of every row.
    QStringList texts() const;
    /// Inserts a row of \a text at \a row (0..count).
    bool insertText(int row, const QString &text);
    /// Gives row \a row the text \a text.
    bool setText(int row, const QString &text);
    /// Row \a from goes to row \a to whole, the rows between moving one place towards \a from: a
    /// row that is a line of the file stays that line, its bytes and all.
    bool moveRowTo(int from, int to);

    /// The rows are the lines they were set from, unchanged and in their order.
    bool isUnchanged() const;
    /// The lines the rows were set from.
    const ListLines &lines() const { return m_lines; }
    /// The rows as the lines of list-file bytes, CR LF after each: a row that is a line of the
    /// file is its bytes, and a changed row is written as a new line of a list in \a encoding
    /// is (see ListEncoding), or in the bytes of a Windows-1252 line of the file with its text.
    /// The encoding of the result is \a encoding, or UTF-8 once a Windows-1252 list holds a
    /// UTF-8 line.
    ListLines encode(ListEncoding encoding) const;
    /// Whether encode(\a encoding) writes a new row of \a text in Windows-1252, not UTF-8.
    bool newRowIsWindows1252(const QString &text, ListEncoding encoding) const;
    /// Takes \a lines, encoded from these rows, as the lines the rows are over; the rows keep
    /// their texts, and no longer hold texts of their own.
    void rebase(const ListLines &lines);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    // A row is a line of m_lines, or with kText set, an entry of m_texts.
    static constexpr quint32 kText = 0x80000000u;
    void makeRows();
    // The bytes encode() writes for a new row of \a text: those of a line of the file found in
    // \a own, or \a encoded, made anew; \a windows1252 tells whether they are Windows-1252.
    QByteArrayView newRowBytes(const QString &text, ListEncoding encoding, Windows1252Lines &own,
        QByteArray *encoded, bool *windows1252) const;
    // Whether row \a row (in the rows) reads as \a text.
    bool reads(int row, const QString &text) const;

    ListLines m_lines;
    // While row i is line i, as after setLines, m_rows is empty: a long list shown as it was
    // read needs no row table.
    bool m_direct = true;
    std::vector<quint32> m_rows;
    std::vector<QString> m_texts;
};

} // namespace vantrel
