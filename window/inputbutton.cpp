/*
 * Keeps the input event known while QPushButton handles it and emits clicked.
 */
#include "inputbutton.h"

#include <QInputEvent>

namespace vantrel {

bool InputButton::event(QEvent *event)
{
    const QInputEvent *outer = m_input;
    if (event->isInputEvent())
        m_input = static_cast<const QInputEvent *>(event);
    const bool handled = QPushButton::event(event);
    // Event handling can nest, so the outer event comes back, not null.
    m_input = outer;
    return handled;
}

} // namespace vantrel
