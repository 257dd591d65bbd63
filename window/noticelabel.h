#pragma once

#include <QKeyEvent>
#include <QLabel>

namespace vantrel {

// A label that reports double-clicks; the notice copies itself to the clipboard on one. With the
// focus, Return, Enter and the copy key do the same.
class NoticeLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void doubleClicked();
    void copyKeyPressed();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLabel::mouseDoubleClickEvent(event);
        emit doubleClicked();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const bool returnKey = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && !(event->modifiers() & ~Qt::KeypadModifier);
        if (returnKey || event->matches(QKeySequence::Copy)) {
            emit copyKeyPressed();
            return;
        }
        QLabel::keyPressEvent(event);
    }
};

} // namespace vantrel
