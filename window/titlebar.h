#pragma once

#include <QStyle>
#include <QWidget>

class QStyleOptionTitleBar;

namespace vantrel {

/// The title bar Vantrel draws itself where the toolkit would otherwise draw one (Wayland
/// without the compositor's decorations, where Qt's own always has a maximise button): the
/// window's icon and caption, Minimise and Close, as the window manager shows them under X11.
/// It follows the window's caption; dragging it moves the window. It takes no keyboard focus.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget *window);

    QSize sizeHint() const override;
    /// What lies at \a point: SC_TitleBarMinButton, SC_TitleBarCloseButton, SC_TitleBarLabel
    /// (the caption, which moves the window) or SC_None.
    QStyle::SubControl controlAt(const QPoint &point) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStyleOptionTitleBar option() const;

    QStyle::SubControl m_pressed = QStyle::SC_None;
};

/// Where the toolkit has given \a window a title bar of its own, takes it away and adds a
/// TitleBar at the window's top; returns it, or nullptr where the window manager or the
/// compositor draws the title bar. The toolkit's shows only once the window is shown.
TitleBar *replaceToolkitTitleBar(QWidget &window);

} // namespace vantrel
