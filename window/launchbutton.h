#pragma once

#include "inputbutton.h"

#include <QStringList>

namespace vantrel {

// A launch slot's button. Its text is the caption in a button's usual form (a doubled ampersand
// shows one); the button paints it itself on up to two centred lines: wrapped at blanks, a word
// too long for a line broken inside it, and the last line ending in "…" when the title needs
// more. A shortened caption shows the whole title as the tool tip. Of a very long title only the
// first few thousand characters are laid out, in the caption and the tool tip alike. The caption is
// laid out as a paragraph of its own, so direction controls in a title can reorder nothing but the
// title. While it has the focus, the digit keys ask for the slots by number.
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
