#include "WindowGeometry.h"

#include <algorithm>

namespace qrt {

QSize FittedWindowSize(const QSize& available, const QMargins& frame) {
    const int width = available.width() - frame.left() - frame.right();
    const int height = available.height() - frame.top() - frame.bottom();
    const int lowest = kUpperGridHeight + kToolRowHeight + kLowestLowerGrid;
    return {std::max(kNarrowestWidth, std::min(kDesignWidth, width)),
            std::max(lowest, std::min(kDesignHeight, height))};
}

} // namespace qrt
