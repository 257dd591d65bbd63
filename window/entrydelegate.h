#pragma once

#include <QStyledItemDelegate>

namespace vantrel {

// Shows each list entry with its title, its command and any further field as runs of their own:
// direction controls in a title reorder only the title, so the command always reads as what will
// be started. Only the text shown changes; the entry itself is left as it is. A row is as tall as
// a plain list's row of the same entry: the marks that make the runs take no font of their own.
class EntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /// Fills \a option as the base delegate does, with the entry's text made into isolated runs.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    /// The size a plain list gives the entry.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace vantrel
