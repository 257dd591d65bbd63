#pragma once

#include <QMargins>
#include <QPoint>

#include <optional>

class QWidget;

namespace vantrel {

/// Where a window lies on an X11 screen as the X server has it: the upper left corner of its
/// own area, and the frame the window manager draws around it (_NET_FRAME_EXTENTS; none where
/// the manager sets none).
struct X11Frame
{
    QPoint topLeft;
    QMargins extents;
};

/// Asks the X server where \a window lies. Gives nothing off X11 or for a window not yet made.
/// The toolkit's own idea of the place can lag behind the window manager's moves.
std::optional<X11Frame> askX11Frame(const QWidget &window);

} // namespace vantrel
