#pragma once

#include <QWidget>

namespace vantrel {

// The window's area below the menu bar, which holds every control. Screen readers see only the
// controls that are shown: those that the window keeps out of view are hidden, and so are left
// out of what is read, not only marked as not showing.
class ClientArea : public QWidget
{
    Q_OBJECT
public:
    explicit ClientArea(QWidget *parent = nullptr);

    /// The controls a screen reader sees, in the order it reads them.
    QWidgetList shownControls() const;
};

} // namespace vantrel
