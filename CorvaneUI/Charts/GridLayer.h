#pragma once

#include <vector>

#include <QRectF>

#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// The horizontal grid lines of a chart, in the primary text colour at the chart
// grid opacity.
struct GridLayer {
    QRectF rect;
    int divisions = 4;
    bool interiorOnly = false;

    std::vector<PlotShape> shapes(Appearance appearance) const;

    bool operator==(const GridLayer&) const = default;
};

}  // namespace corvane
