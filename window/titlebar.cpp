#include "titlebar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTitleBar>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// The space above and below the caption's line, and around the icon: a third of the line, so
// that it grows with the font.
qreal padding(const QFontMetrics &metrics)
{
    return metrics.height() / 3.0;
}

// The contrast of two colours as the accessibility guidelines reckon it, from 1 to 21.
qreal contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](qreal channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
    };
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mixed(const QColor &from, const QColor &to, qreal share)
{
    const auto channel = [share](int a, int b) { return qRound(a + (b - a) * share); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
        channel(from.blue(), to.blue()));
}

// What body text needs to be read with ease.
constexpr qreal kLegible = 4.5;

} // namespace

TitleBar::TitleBar(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("TitleBar"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setGeometry(0, 0, window->width(), barHeight());
    // A new caption, icon, activation or width of the window repaints or places the bar.
    window->installEventFilter(this);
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

TitleBar::Colours TitleBar::colours() const
{
    const QPalette::ColorGroup group
        = parentWidget()->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QPalette &colours = palette();
    const QColor background = colours.color(group, QPalette::Window);
    QColor marks = colours.color(group, QPalette::WindowText);
    // An inactive window's caption steps back a third of the way towards the background, as far
    // as it stays easy to read.
    if (group == QPalette::Inactive) {
        const QColor dimmed = mixed(marks, background, 1.0 / 3);
        if (contrast(dimmed, background) >= kLegible)
            marks = dimmed;
    }
    return { background, marks, colours.color(group, QPalette::Midlight),
        colours.color(group, QPalette::Mid) };
}

// The bar as the style's title bar would be: the same parts in the same places, never a maximise
// button.
QStyleOptionTitleBar TitleBar::option(const QRect &rect) const
{
    const QWidget *window = parentWidget();
    QStyleOptionTitleBar option;
    option.initFrom(this);
    option.rect = rect;
    option.text = window->windowTitle();
    option.icon = window->windowIcon();
    option.titleBarState = int(window->windowState());
    // The style's close button comes with the system menu hint, and its icon's place with it.
    option.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | (window->windowFlags() & Qt::WindowMinimizeButtonHint);
    option.subControls = QStyle::SC_All;
    if (window->isActiveWindow())
        option.state |= QStyle::State_Active;
    return option;
}

QRect TitleBar::subControlRect(QStyle::SubControl control) const
{
    const QStyleOptionTitleBar bar = option(rect());
    return style()->subControlRect(QStyle::CC_TitleBar, &bar, control, this);
}

int TitleBar::widthFor(const QString &caption) const
{
    const QFontMetrics metrics(captionFont());
    // The parts stand at fixed distances from the bar's ends, so a bar of any width tells them.
    const QRect wide(0, 0, 4096, barHeight());
    const QStyleOptionTitleBar bar = option(wide);
    const QRect label
        = style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, this);
    // Centred in the bar, the caption keeps as much room on either side as the larger of the
    // icon's and the buttons' ends, and a padding more.
    const int side
        = std::max(label.left(), wide.right() - label.right()) + qRound(padding(metrics));
    return metrics.horizontalAdvance(caption) + 2 * side;
}

QStyle::SubControl TitleBar::controlAt(const QPoint &point) const
{
    if (!rect().contains(point))
        return QStyle::SC_None;
    for (const QStyle::SubControl button :
        { QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarCloseButton }) {
        if (subControlRect(button).contains(point))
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
    case QEvent::Resize:
        resize(parentWidget()->width(), height());
        break;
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

void TitleBar::paintButton(
    QPainter &painter, QStyle::SubControl button, const Colours &colours) const
{
    const QRect area = subControlRect(button);
    if (area.isEmpty())
        return;
    if (m_pressed == button || m_hovered == button) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_pressed == button ? colours.pressed : colours.hovered);
        painter.drawEllipse(area);
    }
    // The marks take the middle third of the button, in strokes as thick as the caption's.
    const qreal half = area.width() / 6.0;
    const QPointF centre = QRectF(area).center();
    QPen pen(colours.marks, std::max(1.0, QFontMetricsF(captionFont()).lineWidth() * 1.5));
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
    const Colours colours = this->colours();
    QPainter painter(this);
    // Square corners, filled to the edge: nothing of what lies behind shows through.
    painter.fillRect(rect(), colours.background);
    const QRect icon = subControlRect(QStyle::SC_TitleBarSysMenu);
    window->windowIcon().paint(&painter, icon);

    const QFontMetrics metrics(captionFont());
    const QRect label = subControlRect(QStyle::SC_TitleBarLabel);
    const int reserve = std::max(label.left(), rect().right() - label.right());
    // Centred in the whole bar where that leaves it clear of the icon and the buttons, else
    // centred in the room between them.
    QRect room = rect().adjusted(reserve, 0, -reserve, 0);
    const QString caption = window->windowTitle();
    if (metrics.horizontalAdvance(caption) > room.width())
        room = QRect(label.left(), 0, label.width(), height());
    painter.setFont(captionFont());
    painter.setPen(colours.marks);
    painter.drawText(room, Qt::AlignCenter | Qt::TextSingleLine,
        metrics.elidedText(caption, Qt::ElideRight, room.width()));

    painter.setRenderHint(QPainter::Antialiasing);
    paintButton(painter, QStyle::SC_TitleBarMinButton, colours);
    paintButton(painter, QStyle::SC_TitleBarCloseButton, colours);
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

void matchTitleBar(QWidget &box, const QWidget &window)
{
    if (!window.findChild<TitleBar *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // Decided before the box shows, so the toolkit never draws a title bar of its own on it.
    box.setWindowFlag(Qt::FramelessWindowHint);
    auto *bar = new TitleBar(&box);
    QMargins margins = box.contentsMargins();
    margins.setTop(margins.top() + bar->height());
    box.setContentsMargins(margins);
}

} // namespace vantrel
