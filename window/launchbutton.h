#pragma once

#include <QPushButton>
#include <QStringList>

namespace vantrel {

// A launch slot's button. It paints its text (in a button's usual form: "&&" shows "&") itself,
// on up to two centred lines, ending in "…" with the whole title as tool tip where it needs more.
// While it has the focus, the digit keys ask for the slots by number.
class LaunchButton : public QPushButton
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

signals:
    /// A digit key was pressed while the button has the focus: 1 to 9 ask for slots 1 to 9,
    /// 0 for slot 10, from the main row or the keypad.
    void slotKeyPressed(int slot);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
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
};

} // namespace vantrel
