#pragma once

#include <vector>

#include "CorvaneUI/Charts/BandPlot.h"
#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// Full-height shaded spans over the columns whose mean is at least one half: for
// the plugged-in series, the time spent on external power.
struct ShadeLayer {
    BandPlot plot;

    static constexpr double threshold = 0.5;
    static constexpr double opacity = 0.06;

    std::vector<PlotShape> shapes(Appearance appearance) const;
};

}  // namespace corvane
