#include "launchbutton.h"

#include "shortcutlistmodel.h"

#include <QDrag>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <QToolTip>

#include <utility>

namespace vantrel {

namespace {

constexpr int kMostLines = 2;

QString withoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The one layout used both to find the lines and to paint them: centred, wrapped at word
// boundaries or, for a word longer than a line, anywhere. The paragraph's direction comes from
// its own first strong character, as an isolated run's does.
QTextOption captionOption()
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    return option;
}

// A button's text as it shows: a doubled ampersand as one, a lone one (an access key's mark)
// not at all.
QString withoutMarks(const QString &marked)
{
    QString shown;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        if (marked.at(i) != u'&')
            shown += marked.at(i);
        else if (i + 1 < marked.size() && marked.at(i + 1) == u'&')
            shown += marked.at(++i);
    }
    return shown;
}

} // namespace

LaunchButton::LaunchButton(QWidget *parent)
    : InputButton(parent)
{
}

QString LaunchButton::title() const
{
    return withoutMarks(text());
}

// The title's start, as far as it is shown: the text before the marks are taken out holds at
// most twice the characters that are.
QString LaunchButton::shownTitle() const
{
    return shownPart(withoutMarks(text().left(2 * kShownCharacters + 2)));
}

QStringList LaunchButton::displayLines() const
{
    return caption().lines;
}

bool LaunchButton::isShortened() const
{
    return caption().shortened;
}

int LaunchButton::heightForTwoLines() const
{
    const QFontMetrics metrics(font(), this);
    return height() - captionRect().height() + metrics.height() + metrics.lineSpacing();
}

QRect LaunchButton::captionRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The style's margin between frame and label, so no glyph touches the frame.
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) / 2;
    return contents.adjusted(margin, 0, -margin, 0);
}

LaunchButton::Caption LaunchButton::caption() const
{
    const QString shown = shownTitle();
    const QRect area = captionRect();
    if (shown.isEmpty() || area.width() <= 0)
        return {};
    const QFontMetrics metrics(font(), this);
    // A second line only where it fits the button's height; one line is always shown.
    const int mostLines
        = qBound(1, (area.height() - metrics.height()) / metrics.lineSpacing() + 1, kMostLines);

    QTextLayout layout(shown, font(), this);
    layout.setTextOption(captionOption());
    layout.beginLayout();
    // One line more than is shown tells whether the title needs more.
    QList<int> starts;
    while (starts.size() <= mostLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        starts.append(line.textStart());
    }
    layout.endLayout();
    starts.append(shown.size());

    Caption result;
    const qsizetype needed = starts.size() - 1;
    for (qsizetype i = 0; i < qMin<qsizetype>(needed, mostLines); ++i)
        result.lines.append(
            withoutTrailingBlanks(shown.mid(starts.at(i), starts.at(i + 1) - starts.at(i))));
    if (needed > mostLines) {
        result.lines.back()
            = metrics.elidedText(shown.mid(starts.at(mostLines - 1)), Qt::ElideRight, area.width());
        result.shortened = true;
    }
    return result;
}

bool LaunchButton::event(QEvent *event)
{
    // Asked for when the pointer rests on the button, so the tip follows the current caption.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && isShortened()) {
        const QString whole = shownTitle();
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
            Qt::mightBeRichText(whole) ? Qt::convertFromPlainText(whole) : whole, this);
        return true;
    }
    return InputButton::event(event);
}

void LaunchButton::keyPressEvent(QKeyEvent *event)
{
    // Shift is allowed: some keyboards give the digits of the main row with it.
    const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    const int key = event->key();
    if (!plain || key < Qt::Key_0 || key > Qt::Key_9) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key starts its slot once, as a held Space does.
    if (!event->isAutoRepeat())
        emit slotKeyPressed(key == Qt::Key_0 ? 10 : key - Qt::Key_0);
}

void LaunchButton::setDraggable(bool draggable)
{
    m_draggable = draggable;
    if (!draggable && m_dragging)
        QDrag::cancel();
}

QString LaunchButton::dragFormat()
{
    return QStringLiteral("application/x-vantrel-slot");
}

void LaunchButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    QPushButton::mousePressEvent(event);
}

void LaunchButton::mouseMoveEvent(QMouseEvent *event)
{
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    if (m_draggable && m_pressedAt && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - *m_pressedAt).manhattanLength() >= distance) {
        startDrag(*std::exchange(m_pressedAt, std::nullopt));
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

void LaunchButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt.reset();
    QPushButton::mouseReleaseEvent(event);
}

void LaunchButton::startDrag(QPoint hotSpot)
{
    // The press is the drag's now: no release afterwards clicks the button.
    setDown(false);
    // The button as it shows, caption and all, goes with the pointer.
    const QPixmap picture = grab();
    auto *data = new QMimeData;
    data->setData(dragFormat(), QByteArray());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    drag->setHotSpot(hotSpot);
    m_dragging = true;
    drag->exec(Qt::MoveAction);
    m_dragging = false;
    emit dragEnded();
}

void LaunchButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style paints bevel, hover and focus ring as for any button; the caption comes after.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QStringList lines = displayLines();
    if (lines.isEmpty())
        return;
    QRect area = captionRect();
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
            style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));

    // The lines again as one paragraph, so embeddings in a title carry on to its second line.
    QTextLayout layout(lines.join(QChar::LineSeparator), font(), this);
    layout.setTextOption(captionOption());
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    painter.setPen(option.palette.color(QPalette::ButtonText));
    layout.draw(&painter, QPointF(area.left(), area.top() + (area.height() - height) / 2));
}

int launchSlotAt(const QWidget &area, QPoint position)
{
    for (const QWidget *at = area.childAt(position); at && at != &area; at = at->parentWidget()) {
        if (const auto *button = qobject_cast<const LaunchButton *>(at))
            return button->slot();
    }
    return 0;
}

} // namespace vantrel
