#include "titlebar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleOptionTitleBar>
#include <QStylePainter>
#include <QWindow>

namespace vantrel {

TitleBar::TitleBar(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("TitleBar"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    window->installEventFilter(this); // a new caption, icon or activation repaints the bar
}

QSize TitleBar::sizeHint() const
{
    const QStyleOptionTitleBar bar = option();
    return QSize(
        parentWidget()->width(), style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, this));
}

QStyleOptionTitleBar TitleBar::option() const
{
    const QWidget *window = parentWidget();
    QStyleOptionTitleBar bar;
    bar.initFrom(this);
    bar.rect = rect();
    bar.text = window->windowTitle();
    bar.icon = window->windowIcon();
    // The window's own buttons: no maximise, as the window has a fixed size.
    bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    bar.subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarSysMenu
        | QStyle::SC_TitleBarMinButton | QStyle::SC_TitleBarCloseButton;
    if (window->isActiveWindow()) {
        bar.state |= QStyle::State_Active;
        bar.titleBarState = QStyle::State_Active;
        bar.palette.setCurrentColorGroup(QPalette::Active);
    } else {
        bar.state &= ~QStyle::State_Active;
        bar.titleBarState = Qt::WindowNoState;
        bar.palette.setCurrentColorGroup(QPalette::Inactive);
    }
    if (m_pressed != QStyle::SC_None) {
        bar.activeSubControls = m_pressed;
        bar.state |= QStyle::State_Sunken;
    }
    return bar;
}

QStyle::SubControl TitleBar::controlAt(const QPoint &point) const
{
    if (!rect().contains(point))
        return QStyle::SC_None;
    const QStyleOptionTitleBar bar = option();
    const QStyle::SubControl hit
        = style()->hitTestComplexControl(QStyle::CC_TitleBar, &bar, point, this);
    switch (hit) {
    case QStyle::SC_TitleBarMinButton:
    case QStyle::SC_TitleBarCloseButton:
        return hit;
    default:
        return QStyle::SC_TitleBarLabel; // the caption, the icon and the space between
    }
}

bool TitleBar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
    case QEvent::ActivationChange:
        update();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TitleBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    const QStyleOptionTitleBar bar = option();
    painter.drawComplexControl(QStyle::CC_TitleBar, bar);
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QStyle::SubControl hit = controlAt(event->position().toPoint());
    if (hit == QStyle::SC_TitleBarLabel) {
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
        return;
    }
    m_pressed = hit;
    update();
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressed == QStyle::SC_None)
        return;
    // A button acts when the press and the release are both on it, as any button does.
    const QStyle::SubControl pressed = m_pressed;
    m_pressed = QStyle::SC_None;
    update();
    if (controlAt(event->position().toPoint()) != pressed)
        return;
    if (pressed == QStyle::SC_TitleBarMinButton)
        window()->showMinimized();
    else if (pressed == QStyle::SC_TitleBarCloseButton)
        window()->close();
}

TitleBar *replaceToolkitTitleBar(QWidget &window)
{
    // Qt draws a title bar itself only on Wayland, where the compositor leaves decorations to
    // the program; the window's frame margins tell whether it does. A frameless window keeps
    // the compositor from decorating it as well.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QWindow *handle = window.windowHandle();
    if (!handle || !handle->isVisible() || handle->frameMargins().top() <= 0)
        return nullptr;
    handle->setFlags(handle->flags() | Qt::FramelessWindowHint);
    auto *bar = new TitleBar(&window);
    bar->show();
    return bar;
}

} // namespace vantrel
