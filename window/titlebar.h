#pragma once

#include <QStyle>
#include <QWidget>

namespace vantrel {

/// The title bar Vantrel draws itself where the toolkit would otherwise draw one (Wayland without
/// the compositor's decorations): icon, caption, Minimise and Close, in the window palette's
/// colours. Dragging it moves the window; it takes no keyboard focus.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget *window);

    QSize sizeHint() const override;
    /// What lies at \a point: SC_TitleBarMinButton, SC_TitleBarCloseButton, SC_TitleBarLabel
    /// (the caption, which moves the window) or SC_None.
    QStyle::SubControl controlAt(const QPoint &point) const;
    /// The width at which \a caption shows whole and centred, clear of the icon and the buttons.
    int widthFor(const QString &caption) const;
    /// The colour the caption and the buttons' marks are drawn in.
    QColor markColour() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont captionFont() const;
    int barHeight() const;
    QRect buttonRect(QStyle::SubControl button) const;
    QRect iconRect() const;
    void paintButton(QPainter &painter, QStyle::SubControl button) const;

    QStyle::SubControl m_pressed = QStyle::SC_None;
    QStyle::SubControl m_hovered = QStyle::SC_None;
};

/// Where the toolkit has given \a window a title bar of its own, takes it away, so that the
/// window can show a TitleBar at its top; returns whether it did. Where the window manager or
/// the compositor draws the title bar, it leaves it. The toolkit's shows only once the window
/// is shown.
bool removeToolkitTitleBar(QWidget &window);

} // namespace vantrel
