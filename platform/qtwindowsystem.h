#pragma once

#include "services.h"

#include <QByteArray>

namespace vantrel {

class DesktopConnection;

/// The desktop as this program's own window meets it: coming forward by the startup id (or a
/// fresh X server time) or the activation token, and its frame as the X server has it.
class QtWindowSystem : public WindowSystem
{
public:
    /// \a ownStartupId and \a ownToken are the startup id and activation token this program was
    /// started with, read before the toolkit could take them.
    QtWindowSystem(DesktopConnection &desktop, QByteArray ownStartupId, QByteArray ownToken);

    void activate(QWidget *window, const QByteArray &activationId) override;
    std::optional<QRect> frameOnScreen(const QWidget &window) override;
    bool windowsPlaceThemselves() override;
    bool toolkitDrawsTitleBars() override;

    /// Called before \a window first shows: it is the window this program's own start was for.
    void showingOwnWindow(QWidget *window);
    /// Called once \a window shows: the desktop may give it the focus for that start.
    void shownOwnWindow(QWidget *window);

private:
    DesktopConnection &m_desktop;
    QByteArray m_ownStartupId;
    QByteArray m_ownToken;
};

} // namespace vantrel
