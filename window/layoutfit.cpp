#include "layoutfit.h"

#include "launchbutton.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>

namespace vantrel {

namespace {

// A frame and the space between it and the text take the same pixels at any size.
int buttonInset(const QPushButton &button, const QString &text)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = text;
    const QRect contents
        = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    return option.rect.width() - contents.width();
}

int lineEditInset(const QLineEdit &box)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
    const QMargins margins = box.textMargins();
    // Text margins lie inside the style's contents rectangle, so they come on top of the frame's
    // share.
    return option.rect.height() - contents.height() + margins.top() + margins.bottom();
}

qreal ratio(int needed, int designed)
{
    // A design side of 0 drops out of the larger-ratio choice instead of dividing by zero; 30
    // needed over 20 designed gives 1.5.
    return designed > 0 ? qreal(needed) / designed : 0;
}

} // namespace

qreal growthToFit(const QWidget &control, QSize design)
{
    if (const auto *button = qobject_cast<const QPushButton *>(&control))
        return growthToFit(control, button->text(), design);
    if (const auto *label = qobject_cast<const QLabel *>(&control))
        return growthToFit(control, label->text(), design);
    return growthToFit(control, QString(), design);
}

qreal growthToFit(const QWidget &like, const QString &text, QSize design)
{
    const QFontMetrics metrics = like.fontMetrics();
    if (const auto *slot = qobject_cast<const LaunchButton *>(&like))
        return ratio(slot->heightForTwoLines(), design.height());
    if (const auto *button = qobject_cast<const QPushButton *>(&like)) {
        const int width = metrics.horizontalAdvance(text) + buttonInset(*button, text);
        return std::max(ratio(width, design.width()), ratio(metrics.height(), design.height()));
    }
    if (const auto *label = qobject_cast<const QLabel *>(&like)) {
        if (label->wordWrap())
            return 0;
        return std::max(ratio(metrics.horizontalAdvance(text), design.width()),
            ratio(metrics.height(), design.height()));
    }
    if (const auto *box = qobject_cast<const QLineEdit *>(&like)) {
        // A text box shows its line between margins of one pixel, and cuts what does not fit.
        constexpr int kVerticalMargins = 2;
        return ratio(metrics.height() + kVerticalMargins + lineEditInset(*box), design.height());
    }
    return 0;
}

} // namespace vantrel
