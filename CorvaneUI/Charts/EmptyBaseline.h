#pragma once

#include <vector>

#include <QRectF>

#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// What a chart without data draws: a dashed line in the track colour one pixel
// above the bottom edge, across the rectangle.
struct EmptyBaseline {
    QRectF rect;

    std::vector<PlotShape> shapes(Appearance appearance) const;

    bool operator==(const EmptyBaseline&) const = default;
};

}  // namespace corvane
