#include "titlebar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace vantrel {

namespace {

// The space above and below the caption's line, and around the icon: a third of the line, so
// that it grows with the font.
qreal padding(const QFontMetrics &metrics)
{
    return metrics.height() / 3.0;
}

} // namespace

TitleBar::TitleBar(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("TitleBar"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    window->installEventFilter(this); // a new caption, icon or activation repaints the bar
}

QFont TitleBar::captionFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

int TitleBar::barHeight() const
{
    const QFontMetrics metrics(captionFont());
    return metrics.height() + qRound(2 * padding(metrics));
}

QSize TitleBar::sizeHint() const
{
    return QSize(parentWidget()->width(), barHeight());
}

QColor TitleBar::markColour() const
{
    return parentWidget()->isActiveWindow()
        ? palette().color(QPalette::Active, QPalette::WindowText)
        : palette().color(QPalette::Disabled, QPalette::WindowText);
}

// Minimise and Close, squares of the bar's height at its right end.
QRect TitleBar::buttonRect(QStyle::SubControl button) const
{
    const int side = height();
    const int fromRight = button == QStyle::SC_TitleBarCloseButton ? 1 : 2;
    return QRect(width() - fromRight * side, 0, side, side);
}

QRect TitleBar::iconRect() const
{
    const int inset = qRound(padding(QFontMetrics(captionFont())));
    const int side = std::max(0, height() - 2 * inset);
    return QRect(inset, inset, side, side);
}

int TitleBar::widthFor(const QString &caption) const
{
    const QFontMetrics metrics(captionFont());
    // Centred in the bar, the caption keeps as much room on its left as the buttons take on
    // the right, and a padding more on each side.
    const int sides = 2 * barHeight() + qRound(padding(metrics));
    return metrics.horizontalAdvance(caption) + 2 * sides;
}

QStyle::SubControl TitleBar::controlAt(const QPoint &point) const
{
    if (!rect().contains(point))
        return QStyle::SC_None;
    for (const QStyle::SubControl button :
        { QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarCloseButton }) {
        if (buttonRect(button).contains(point))
            return button;
    }
    return QStyle::SC_TitleBarLabel; // the caption, the icon and the space between
}

bool TitleBar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave: {
        const QStyle::SubControl hovered = event->type() == QEvent::HoverLeave
            ? QStyle::SC_None
            : controlAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        if (hovered != m_hovered) {
            m_hovered = hovered;
            update();
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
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

void TitleBar::paintButton(QPainter &painter, QStyle::SubControl button) const
{
    const QRect area = buttonRect(button);
    const QPalette::ColorGroup group
        = parentWidget()->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    if (m_pressed == button || m_hovered == button) {
        const QRect spot = area.adjusted(
            area.width() / 6, area.height() / 6, -area.width() / 6, -area.height() / 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            palette().color(group, m_pressed == button ? QPalette::Mid : QPalette::Midlight));
        painter.drawEllipse(spot);
    }
    // The marks take a third of the button, in strokes as thick as the caption's.
    const qreal half = area.width() / 6.0;
    const QPointF centre = QRectF(area).center();
    QPen pen(markColour(), std::max(1.0, QFontMetricsF(captionFont()).lineWidth() * 1.5));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    if (button == QStyle::SC_TitleBarMinButton) {
        painter.drawLine(centre + QPointF(-half, half), centre + QPointF(half, half));
    } else {
        painter.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
        painter.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
    }
}

void TitleBar::paintEvent(QPaintEvent *)
{
    const QWidget *window = parentWidget();
    const QPalette::ColorGroup group
        = window->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    QPainter painter(this);
    // Square corners, filled to the edge: nothing of what lies behind shows through.
    painter.fillRect(rect(), palette().color(group, QPalette::Window));
    window->windowIcon().paint(&painter, iconRect());

    const QFontMetrics metrics(captionFont());
    const int reserve = width() - buttonRect(QStyle::SC_TitleBarMinButton).left();
    // Centred in the whole bar where that leaves it clear of the icon and the buttons, else
    // centred in the room between them.
    QRect room = rect().adjusted(reserve, 0, -reserve, 0);
    const QString caption = window->windowTitle();
    if (metrics.horizontalAdvance(caption) > room.width())
        room = QRect(iconRect().right() + 1, 0,
            buttonRect(QStyle::SC_TitleBarMinButton).left() - iconRect().right() - 1, height());
    painter.setFont(captionFont());
    painter.setPen(markColour());
    painter.drawText(room, Qt::AlignCenter | Qt::TextSingleLine,
        metrics.elidedText(caption, Qt::ElideRight, room.width()));

    painter.setRenderHint(QPainter::Antialiasing);
    paintButton(painter, QStyle::SC_TitleBarMinButton);
    paintButton(painter, QStyle::SC_TitleBarCloseButton);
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

bool removeToolkitTitleBar(QWidget &window)
{
    // The window's frame margins tell whether the toolkit drew one. A frameless window keeps
    // the compositor from decorating it as well.
    QWindow *handle = window.windowHandle();
    if (!handle || !handle->isVisible() || handle->frameMargins().top() <= 0)
        return false;
    handle->setFlags(handle->flags() | Qt::FramelessWindowHint);
    return true;
}

} // namespace vantrel
