#pragma once
// The export window's size on the screen it opens on. At the design size every control of the window keeps
// its designed place; on a smaller screen the window takes the screen's available area and the lower grid
// gives up the difference.
#include <QMargins>
#include <QSize>

namespace qrt {

// The client area as designed, and the fixed heights above the lower grid.
inline constexpr int kDesignWidth = 1410;
inline constexpr int kDesignHeight = 1146;
inline constexpr int kUpperGridHeight = 273;
inline constexpr int kToolRowHeight = 41;
// The narrowest window: the tool row's designed controls end at 1123 and must all be there.
inline constexpr int kNarrowestWidth = 1130;
// The lowest lower grid: a few rows stay visible however small the screen.
inline constexpr int kLowestLowerGrid = 200;

// The client size for an available area (the screen without its panels) when the window frame takes
// `frame` around the client area: the design size where it fits, else the area left inside the frame, but
// never narrower than kNarrowestWidth nor with a lower grid under kLowestLowerGrid.
QSize FittedWindowSize(const QSize& available, const QMargins& frame);

} // namespace qrt
