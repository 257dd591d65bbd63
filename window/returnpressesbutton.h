#pragma once

#include <QObject>

namespace vantrel {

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
