#pragma once

#include <QStyledItemDelegate>

namespace vantrel {

// Shows each list entry's title, command and further fields as runs of their own, so that
// direction controls in a title reorder only the title; the entry is left as it is, and a row is
// as tall as a plain list's.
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
