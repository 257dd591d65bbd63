#pragma once

#include "returnpressesbutton.h"

#include <QKeyEvent>
#include <QLabel>

namespace vantrel {

// A label that reports double-clicks; the notice copies itself to the clipboard on one. With the
// focus, Return, Enter and the copy key do the same. Its font is the largest up to a given size
// at which the wrapped text fits the label.
class NoticeLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    /// Shows the text in \a font, or where that wraps it onto more lines than the label holds,
    /// in the same font a little smaller. The size is found when the label is painted, so that
    /// no font is looked up before the window is on the screen.
    void setLargestFont(const QFont &font);
    /// Lets a click give the label the focus, from its first paint on: a label that can take
    /// the focus lays its text out as a document at every change of text, which would look up
    /// its font before the window is on the screen.
    void takeFocusOnClick() { m_focusOnClick = true; }

signals:
    void doubleClicked();
    void copyKeyPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLabel::mouseDoubleClickEvent(event);
        emit doubleClicked();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (isReturnKey(*event) || event->matches(QKeySequence::Copy)) {
            emit copyKeyPressed();
            return;
        }
        QLabel::keyPressEvent(event);
    }

private:
    void fitFont();

    QFont m_largest;
    bool m_focusOnClick = false;
    QString m_fittedText; // the text and the size the font was last fitted to
    QSize m_fittedSize;
};

} // namespace vantrel
