#pragma once

#include <QObject>

#include <optional>
#include <utility>

class QDropEvent;
class QWidget;

namespace vantrel {

class Form1;

// Launch buttons dragged onto other slots. The drag starts in the LaunchButton; this takes it
// over the window's client area, where the buttons lie, offers the drop on every other slot and
// nowhere else, and hands a drop to Form1::LaunchSlotDragDrop once the drag has ended, so that a
// message box the move may show never opens inside the drag. Only a drag of this window's own
// buttons is taken.
class SlotDrags : public QObject
{
    Q_OBJECT
public:
    explicit SlotDrags(Form1 &form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int sourceSlot(const QDropEvent *event) const;
    void dragEnded();

    Form1 &m_form;
    QWidget *m_client;
    std::optional<std::pair<int, int>> m_dropped; // from, to: a drop taken, while its drag ends
};

} // namespace vantrel
