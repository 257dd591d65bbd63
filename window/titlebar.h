#pragma once

class QWidget;

namespace vantrel {

/// Where the toolkit itself draws the window's title bar (Wayland without server-side
/// decorations), has it drawn again, so a new caption shows; elsewhere does nothing.
void redrawOwnTitleBar(QWidget &window);

} // namespace vantrel
