#pragma once

#include <QIcon>

namespace vantrel {

// Two rows of launch keys on a blue tile: desktop/vantrel.svg rendered at each size the desktop
// asks for, so the icon stays sharp at any scale. Each size is kept as the pixels a window icon
// holds (":/icons/NxN/vantrel.argb", premultiplied ARGB made from the PNG at build time): read in
// place, with no PNG to decode at each start. \a largestSide leaves out the larger sizes.
QIcon vantrelIcon(int largestSide = 256);

} // namespace vantrel
