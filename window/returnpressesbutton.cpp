#include "returnpressesbutton.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace vantrel {

bool isReturnKey(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && !(key.modifiers() & ~Qt::KeypadModifier);
}

bool ReturnPressesButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (!isReturnKey(*key))
        return false;
    // The button then behaves exactly as for Space, held keys and focus loss included.
    QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
        key->isAutoRepeat(), key->count());
    // The key's time goes with it, for what its click starts.
    space.setTimestamp(key->timestamp());
    QCoreApplication::sendEvent(watched, &space);
    return true;
}

} // namespace vantrel
