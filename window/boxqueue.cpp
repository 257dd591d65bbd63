#include "boxqueue.h"

namespace vantrel {

BoxQueue::BoxQueue(Dialogs &dialogs)
    : m_dialogs(dialogs)
{
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    QObject::connect(&m_next, &QTimer::timeout, &m_next, [this] { showWaiting(); });
}

Answer BoxQueue::show(const QString &text, Buttons buttons, const QString &title)
{
    const Box box { text, buttons, title };
    if (m_open) {
        if (buttons != Buttons::Ok)
            return Answer::No;
        if (*m_open != box && !m_waiting.contains(box))
            m_waiting.append(box);
        return Answer::Ok;
    }
    m_open = box;
    const Answer answer = m_dialogs.show(text, buttons, title);
    m_open.reset();
    // From the event loop, so that the handler that asked finishes what the answer was for first.
    if (!m_waiting.isEmpty())
        m_next.start();
    return answer;
}

void BoxQueue::showWaiting()
{
    if (m_open || m_waiting.isEmpty())
        return; // the box open now starts the timer again when it closes
    const Box box = m_waiting.takeFirst();
    show(box.text, box.buttons, box.title);
}

} // namespace vantrel
