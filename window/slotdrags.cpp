#include "slotdrags.h"

#include "form1.h"
#include "launchbutton.h"

#include <QDropEvent>
#include <QMimeData>

namespace vantrel {

SlotDrags::SlotDrags(Form1 &form)
    : QObject(&form)
    , m_form(form)
    , m_client(form.centralWidget())
{
    // The buttons take no drops themselves, so drags over them reach the area that holds them.
    m_client->setAcceptDrops(true);
    m_client->installEventFilter(this);
    for (LaunchButton *button : m_client->findChildren<LaunchButton *>())
        connect(button, &LaunchButton::dragEnded, this, &SlotDrags::dragEnded);
}

void SlotDrags::dragEnded()
{
    if (const std::optional<std::pair<int, int>> dropped = std::exchange(m_dropped, std::nullopt))
        m_form.LaunchSlotDragDrop(dropped->first, dropped->second);
}

int SlotDrags::sourceSlot(const QDropEvent *event) const
{
    if (!event->mimeData()->hasFormat(LaunchButton::dragFormat()))
        return 0;
    // None for a drag from another program, which has no source here.
    const auto *button = qobject_cast<const LaunchButton *>(event->source());
    return button && button->parentWidget() == m_client ? button->slot() : 0;
}

bool SlotDrags::eventFilter(QObject *, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    const int from = sourceSlot(drop);
    if (from == 0)
        return false; // a file or an entry of the list: not a slot's drag
    if (type == QEvent::DragEnter) {
        // Taken wherever it enters, so that the moves that follow come here; each tells the place.
        drop->acceptProposedAction();
        return true;
    }
    const int to = launchSlotAt(*m_client, drop->position().toPoint());
    const bool onOtherSlot = to != 0 && to != from;
    if (type == QEvent::DragMove) {
        auto *move = static_cast<QDragMoveEvent *>(event);
        // The answer holds for this point only, so that the next one is asked about too.
        const QRect point(move->position().toPoint(), QSize(1, 1));
        onOtherSlot ? move->accept(point) : move->ignore(point);
        return true;
    }
    if (!onOtherSlot) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    m_dropped = std::pair(from, to);
    return true;
}

} // namespace vantrel
