#include "titlebar.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace vantrel {

void redrawOwnTitleBar(QWidget &window)
{
    // Qt's Wayland client redraws the title bar it draws only with the window's next frame, so a
    // caption set while nothing else changes would never show. A frame needs something repainted:
    // one pixel is enough. Its frame margins tell whether Qt draws the title bar at all; with the
    // compositor's decorations they are empty.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    const QWindow *handle = window.windowHandle();
    if (handle && handle->isVisible() && handle->frameMargins().top() > 0)
        window.update(0, 0, 1, 1);
}

} // namespace vantrel
