#pragma once

#include "inputbutton.h"

#include <QStringList>

#include <optional>

namespace vantrel {

// A launch slot's button. It paints its text (in a button's usual form: "&&" shows "&") itself,
// on up to two centred lines, ending in "…" with the whole title as tool tip where it needs more.
// While it has the focus, the digit keys ask for the slots by number. One that holds an entry can
// be dragged: a press that moves the drag distance or more is a drag, which clicks nothing.
class LaunchButton : public InputButton
{
    Q_OBJECT
public:
    explicit LaunchButton(QWidget *parent = nullptr);

    /// The title the caption shows: the text with its access-key marks taken out.
    QString title() const;
    /// The caption's lines in logical order, as painted; none for an empty title.
    QStringList displayLines() const;
    /// Whether the lines leave part of the title out (the last one then ends in "…").
    bool isShortened() const;
    /// The height at which the button shows two caption lines in its font.
    int heightForTwoLines() const;
    /// The slot the button is, 1 to 10; 0 until it is told.
    int slot() const { return m_slot; }
    void setSlot(int slot) { m_slot = slot; }
    /// Whether a press and a move can drag the button (it holds an entry that is not empty);
    /// none can at first. A drag of the button under way when it is made not draggable (the bar
    /// captioned anew) is cancelled: what it carried is no longer the slot's.
    void setDraggable(bool draggable);
    /// The format of what a dragged launch button carries; the drag's source is the button.
    static QString dragFormat();

signals:
    /// A digit key was pressed while the button has the focus: 1 to 9 ask for slots 1 to 9,
    /// 0 for slot 10, from the main row or the keypad.
    void slotKeyPressed(int slot);
    /// A drag of the button has ended, dropped or not.
    void dragEnded();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Caption
    {
        QStringList lines;
        bool shortened = false;
    };
    Caption caption() const;
    QString shownTitle() const;
    QRect captionRect() const;
    void startDrag(QPoint hotSpot);

    int m_slot = 0;
    bool m_draggable = false;
    bool m_dragging = false;
    std::optional<QPoint> m_pressedAt; // where the left button went down, while it is down
};

/// The slot of the launch button at \a position of \a area, which holds the buttons; 0 where
/// there is none.
int launchSlotAt(const QWidget &area, QPoint position);

} // namespace vantrel
