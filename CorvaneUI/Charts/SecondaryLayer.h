#pragma once

#include <vector>

#include <QColor>

#include "CorvaneUI/Charts/BandPlot.h"
#include "CorvaneUI/Charts/PlotShape.h"

namespace corvane {

// A history view's second series: its mean line, thin and faded, with dots for
// isolated columns and no mark on the newest one, whatever the chart style.
struct SecondaryLayer {
    BandPlot plot;
    QColor tint;

    static constexpr qreal lineWidth = 1.0;
    static constexpr double opacity = 0.55;

    // Nothing for an empty plot.
    std::vector<PlotShape> shapes() const;
};

}  // namespace corvane
