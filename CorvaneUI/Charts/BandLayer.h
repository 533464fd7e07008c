#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QColor>

#include "CorvaneKit/Settings/ChartSettings.h"
#include "CorvaneUI/Charts/BandPlot.h"
#include "CorvaneUI/Charts/PlotShape.h"

namespace corvane {

// The primary series of a history view: the band, filled area or bars of its plot
// with a mark on the newest column (or the scrubbed one); a sparse plot may be
// drawn as a dashed level line instead.
struct BandLayer {
    BandPlot plot;
    QColor lineTint;  // the mean line, the marks and the bars
    QColor bandTint;  // the band or the filled area
    ChartStyle style = ChartStyle::filledLine;
    bool levelsWhenSparse = false;  // at most two sampled columns draw a level line
    std::optional<int64_t> scrubbed;  // the column under the pointer

    static constexpr qreal lineWidth = 1.5;
    static constexpr double levelOpacity = 0.45;

    // In painting order; nothing for an empty plot.
    std::vector<PlotShape> shapes() const;
};

}  // namespace corvane
