#include "shortcutlistbox.h"

#include "returnpressesbutton.h"
#include "shortcutlistmodel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vantrel {

ShortcutListBox::ShortcutListBox(QWidget *parent)
    : QListView(parent)
    , m_model(new ShortcutListModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line of text: lets the view lay out a long list without measuring it.
    setUniformItemSizes(true);
    // Per-pixel steps spare the view a table of every row's position for its scroll bar.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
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

int ShortcutListBox::selectedIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

bool ShortcutListBox::setSelectedIndex(int index)
{
    if (index < -1 || index >= count())
        return false;
    if (index == -1) {
        selectionModel()->clear();
        return true;
    }
    setCurrentIndex(m_model->index(index));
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
        selectionModel()->clear();
    return true;
}

bool ShortcutListBox::swapAt(int first, int second)
{
    return m_model->swapRows(first, second);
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
