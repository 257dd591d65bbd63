#pragma once

#include "services.h"

#include <QByteArray>

namespace vantrel {

/// Brings this program's window forward on the desktop it runs on: on X11 by the startup id
/// (the window manager learns the id and the user's time in it, and that launch ends), on
/// Wayland by the activation token.
class QtWindowActivation : public WindowActivation
{
public:
    /// Reads the startup id and activation token this program was started with. Made first
    /// thing in main, before the toolkit can take them.
    QtWindowActivation();

    void activate(QWidget *window, const QByteArray &activationId) override;

    /// Called before \a window first shows: it is the window this program's own start was for.
    void showingOwnWindow(QWidget *window);
    /// Called once \a window shows: the desktop may give it the focus for that start.
    void shownOwnWindow(QWidget *window);

private:
    QByteArray m_ownStartupId;
    QByteArray m_ownToken;
};

} // namespace vantrel
