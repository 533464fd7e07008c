#pragma once

#include <vector>

#include <QColor>
#include <QSizeF>

#include "CorvaneKit/Settings/ChartSettings.h"
#include "CorvaneUI/Charts/ChartPlot.h"
#include "CorvaneUI/Charts/PlotShape.h"

namespace corvane {

// One plotted series as shapes: with too few points for a trend, a dashed level
// line with a dot on the newest value; otherwise a line, a line over a fading
// area, or bars, in the series' tint.
struct SeriesLayer {
    ChartPlot plot;
    QSizeF size;  // the whole chart area the layer is drawn in
    QColor tint;
    ChartStyle style = ChartStyle::line;
    bool smoothed = true;
    qreal lineWidth = 1.5;

    // In painting order. Missing (non-finite) points are not counted.
    std::vector<PlotShape> shapes() const;

    bool operator==(const SeriesLayer&) const = default;
};

}  // namespace corvane
