#include "noticelabel.h"

namespace vantrel {

void NoticeLabel::setLargestFont(const QFont &font)
{
    m_largest = font;
    // An invalid size equals no widget's size, so the next paint fits again even with the same
    // text.
    m_fittedSize = QSize();
    setFont(font);
}

void NoticeLabel::fitFont()
{
    if (m_fittedText == text() && m_fittedSize == size())
        return;
    m_fittedText = text();
    m_fittedSize = size();
    const QRect room = contentsRect();
    QFont font = m_largest;
    constexpr qreal kSmallest = 6;
    for (qreal points = font.pointSizeF(); points > kSmallest; points -= 0.25) {
        font.setPointSizeF(points);
        const QRect needed
            = QFontMetrics(font).boundingRect(room, int(alignment()) | Qt::TextWordWrap, text());
        if (needed.height() <= room.height())
            break;
    }
    if (font != this->font())
        setFont(font);
}

void NoticeLabel::paintEvent(QPaintEvent *event)
{
    if (m_focusOnClick && focusPolicy() == Qt::NoFocus)
        setFocusPolicy(Qt::ClickFocus);
    fitFont();
    QLabel::paintEvent(event);
}

} // namespace vantrel
