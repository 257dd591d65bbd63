#pragma once

#include <QColor>
#include <QStyle>
#include <QWidget>

class QStyleOptionTitleBar;

namespace vantrel {

/// The title bar Vantrel draws itself where the toolkit would otherwise draw one (Wayland without
/// the compositor's decorations): icon, caption, Minimise (where the window's flags ask for it)
/// and Close, placed as the style places its title bar's, in the window palette's colours.
/// Dragging it moves the window; it takes no keyboard focus.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget *window);

    /// What the bar is drawn in: the window's palette, its Active group while the window is
    /// active and its Inactive group while it is not.
    struct Colours
    {
        QColor background; // Window
        QColor marks; // the caption and the buttons' marks: WindowText, dimmed while inactive
        QColor hovered; // the spot behind a button under the pointer: Midlight
        QColor pressed; // the spot behind a button held down: Mid
    };
    Colours colours() const;

    QSize sizeHint() const override;
    /// What lies at \a point: SC_TitleBarMinButton, SC_TitleBarCloseButton, SC_TitleBarLabel
    /// (the caption and the icon, which move the window) or SC_None.
    QStyle::SubControl controlAt(const QPoint &point) const;
    /// The width at which \a caption shows whole and centred, clear of the icon and the buttons.
    int widthFor(const QString &caption) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont captionFont() const;
    int barHeight() const;
    QStyleOptionTitleBar option(const QRect &rect) const;
    QRect subControlRect(QStyle::SubControl control) const;
    void paintButton(QPainter &painter, QStyle::SubControl button, const Colours &colours) const;

    QStyle::SubControl m_pressed = QStyle::SC_None;
    QStyle::SubControl m_hovered = QStyle::SC_None;
};

/// Where the toolkit has given \a window a title bar of its own, takes it away, so that the
/// window can show a TitleBar at its top; returns whether it did. Called only where the toolkit
/// draws title bars (WindowSystem::toolkitDrawsTitleBars): elsewhere the frame is the window
/// manager's. The toolkit's shows only once the window is shown.
bool removeToolkitTitleBar(QWidget &window);

/// Gives \a box, a window of the program's own that is not yet shown (a message box), the title
/// bar \a window has: a TitleBar at its top, in the place of the toolkit's, where \a window draws
/// its own; the compositor's or the window manager's otherwise.
void matchTitleBar(QWidget &box, const QWidget &window);

} // namespace vantrel
