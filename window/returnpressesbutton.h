#pragma once

#include <QObject>

class QKeyEvent;

namespace vantrel {

/// Whether \a key is Return or Enter with no modifier but the keypad's: the key that presses a
/// button and copies an entry or the notice.
bool isReturnKey(const QKeyEvent &key);

// Installed on a button, lets Return and Enter press it as Space does: down while the key is
// held, clicked when it is let go. No button of the window is a default button, so without it
// these keys would do nothing there.
class ReturnPressesButton : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vantrel
