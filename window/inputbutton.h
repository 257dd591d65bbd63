#pragma once

#include <QPushButton>

class QInputEvent;

namespace vantrel {

// A push button that knows the key or mouse event it is handling, so that what its click starts
// can hand the desktop that event: its time, or the serial the compositor gave it.
class InputButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    /// The input event this button is handling, while its handlers run; none otherwise.
    const QInputEvent *inputBeingHandled() const { return m_input; }

protected:
    bool event(QEvent *event) override;

private:
    const QInputEvent *m_input = nullptr;
};

} // namespace vantrel
