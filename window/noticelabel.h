#pragma once

#include <QLabel>

namespace vantrel {

// A label that reports double-clicks; the notice copies itself to the clipboard on one.
class NoticeLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLabel::mouseDoubleClickEvent(event);
        emit doubleClicked();
    }
};

} // namespace vantrel
