#pragma once

#include <QSize>

class QString;
class QWidget;

namespace vantrel {

/// How many times its design size \a design (pixels) \a control must be for its text to fit it
/// in the control's own font: a button's caption inside the button's frame, a label's text in
/// the label, a text box's line in the box, a launch button's two caption lines in the button.
/// Controls whose text wraps or scrolls, or that grow with the layout's own fonts, need 0.
qreal growthToFit(const QWidget &control, QSize design);
/// The same for a control of \a like's kind and font that shows \a text: for a control not
/// made yet, measured through one that is.
qreal growthToFit(const QWidget &like, const QString &text, QSize design);

} // namespace vantrel
