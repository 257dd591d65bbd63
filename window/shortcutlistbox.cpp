#include "shortcutlistbox.h"

#include "returnpressesbutton.h"
#include "shortcutlistmodel.h"

#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vantrel {

ShortcutListBox::ShortcutListBox(QWidget *parent)
    : QListView(parent)
    , m_model(new ShortcutListModel(this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line of text: lets the view lay out a long list without measuring it.
    setUniformItemSizes(true);
    // Per-pixel steps spare the view a table of every row's position for its scroll bar.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // An entry is dragged between rows of this list only; files dropped on it go to the window.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    // A list loaded again while an entry is dragged holds other rows: the drop then moves none.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_dragged = -1; });
}

int ShortcutListBox::count() const
{
    return int(m_model->rowCount());
}

QStringList ShortcutListBox::entries() const
{
    return m_model->texts();
}

void ShortcutListBox::setLines(const ListLines &lines)
{
    m_model->setLines(lines);
}

void ShortcutListBox::showRows()
{
    if (model() == m_model)
        return;
    setModel(m_model);
    // The selection made so far stays; the view's own is not needed.
    QItemSelectionModel *made = selectionModel();
    setSelectionModel(&selection());
    delete made;
    if (const QModelIndex current = m_selection->currentIndex(); current.isValid())
        setCurrentIndex(current);
}

QItemSelectionModel &ShortcutListBox::selection()
{
    if (!m_selection)
        m_selection = new QItemSelectionModel(m_model, this);
    return *m_selection;
}

int ShortcutListBox::selectedIndex() const
{
    if (!m_selection)
        return -1;
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() && m_selection->isSelected(current) ? current.row() : -1;
}

bool ShortcutListBox::setSelectedIndex(int index)
{
    if (index < -1 || index >= count())
        return false;
    if (index == -1) {
        if (m_selection)
            m_selection->clear();
        return true;
    }
    const QModelIndex row = m_model->index(index);
    // As the view selects a row it is given, scrolled into view when shown.
    if (model() == m_model)
        setCurrentIndex(row);
    else
        selection().setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    return true;
}

QString ShortcutListBox::selectedText() const
{
    const int index = selectedIndex();
    return index < 0 ? QString() : m_model->text(index);
}

bool ShortcutListBox::insertAt(int index, const QString &text)
{
    if (index < 0 || index > count())
        return false;
    return m_model->insertText(index, text);
}

bool ShortcutListBox::removeAt(int index)
{
    if (index < 0 || index >= count())
        return false;
    const bool wasSelected = index == selectedIndex();
    m_model->removeRows(index, 1);
    // The view would move the selection to a neighbour; a removed selection is simply gone.
    if (wasSelected)
        m_selection->clear();
    return true;
}

bool ShortcutListBox::moveAt(int from, int to)
{
    return m_model->moveRowTo(from, to);
}

void ShortcutListBox::dataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // QListView lays out every row again after any change of text. With uniform item sizes
    // only the last row, its size sample, can change the layout; any other row needs a repaint.
    if (bottomRight.row() < count() - 1)
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    else
        QListView::dataChanged(topLeft, bottomRight, roles);
}

void ShortcutListBox::mousePressEvent(QMouseEvent *event)
{
    m_pressedAt = event->position().toPoint();
    QListView::mousePressEvent(event);
}

// The view's own drag would remove the dragged rows itself after a move; this one leaves the
// move to whoever hears entryDragged.
void ShortcutListBox::startDrag(Qt::DropActions)
{
    const int dragged = selectedIndex();
    if (dragged < 0)
        return;
    const QModelIndex index = m_model->index(dragged);
    const QRect row = visualRect(index);
    auto *drag = new QDrag(this);
    drag->setMimeData(m_model->mimeData({ index }));
    drag->setPixmap(viewport()->grab(row));
    drag->setHotSpot(m_pressedAt - row.topLeft());
    m_dragged = dragged;
    drag->exec(Qt::MoveAction);
    m_dragged = -1;
}

// The index the dragged entry would have once moved to the place between rows nearest to
// \a position: above a row's middle is before it, below is after it, past the last row is the end.
int ShortcutListBox::dropIndex(QPoint position) const
{
    const QModelIndex on = indexAt(position);
    int before = count();
    if (on.isValid())
        before = position.y() < visualRect(on).center().y() ? on.row() : on.row() + 1;
    return before > m_dragged ? before - 1 : before;
}

void ShortcutListBox::dropEvent(QDropEvent *event)
{
    // Only an entry of this list is taken (see setDragDropMode); the view's state ends here.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    if (event->source() != this || m_dragged < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const int to = dropIndex(event->position().toPoint());
    if (to != m_dragged)
        emit entryDragged(m_dragged, to);
}

void ShortcutListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    emit listDoubleClicked();
}

void ShortcutListBox::keyPressEvent(QKeyEvent *event)
{
    if (!isReturnKey(*event)) {
        QListView::keyPressEvent(event);
        return;
    }
    // The current entry need not be selected (the list makes its first entry current when it
    // gets the focus); a double-click on it would select it first.
    if (const QModelIndex current = currentIndex(); current.isValid())
        setSelectedIndex(current.row());
    emit listDoubleClicked();
}

} // namespace vantrel
