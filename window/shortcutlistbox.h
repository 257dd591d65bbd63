#pragma once

#include "listencoding.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QStringList>

namespace vantrel {

class ShortcutListModel;

// The list box with the working copy of the shortcut list, at most one entry selected; an index
// outside the list changes nothing. Its rows lie over the list file's bytes (ShortcutListModel):
// an entry's text is made only when it is drawn or asked for. An entry dragged between two rows
// moves nothing itself: it asks for the move (entryDragged).
class ShortcutListBox : public QListView
{
    Q_OBJECT
public:
    explicit ShortcutListBox(QWidget *parent = nullptr);

    /// Shows the rows and their selection; until then the list holds them unseen, as its
    /// window is made before they are first drawn.
    void showRows();

    int count() const;
    QStringList entries() const;
    /// Replaces every entry by the lines of a list file as read, in file order, without making
    /// any of them into a string.
    void setLines(const ListLines &lines);
    /// The rows, for a save.
    ShortcutListModel &rows() const { return *m_model; }

    /// The selected index, or -1 when nothing is selected.
    int selectedIndex() const;
    /// Selects entry \a index visibly; -1 clears the selection. Fails outside -1..count-1.
    bool setSelectedIndex(int index);
    /// The selected entry's text, or "" when nothing is selected.
    QString selectedText() const;

    /// Inserts at \a index (0..count), moving later entries down. Fails outside that range.
    bool insertAt(int index, const QString &text);
    /// Removes entry \a index. Fails outside 0..count-1.
    bool removeAt(int index);
    /// Moves entry \a from to index \a to whole, keeping the bytes it was read in; the entries
    /// between move one place towards \a from. Leaves the count and the selection as they are.
    /// Fails outside 0..count-1.
    bool moveAt(int from, int to);

signals:
    /// The entry at \a from was dragged and dropped where it would stand at index \a to, once
    /// moved; \a to differs from \a from.
    void entryDragged(int from, int to);
    /// A double-click anywhere on the list, on an entry (selected first) or beside the entries;
    /// also Return or Enter, on the entry that has the focus (selected first).
    void listDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QList<int> &roles = QList<int>()) override;

private:
    int dropIndex(QPoint position) const;
    QItemSelectionModel &selection();

    ShortcutListModel *m_model;
    QItemSelectionModel *m_selection = nullptr; // made when a row is first selected
    QPoint m_pressedAt; // where the last press was, in the viewport
    int m_dragged = -1; // the entry being dragged, while it is
};

} // namespace vantrel
