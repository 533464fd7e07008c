#pragma once

#include <string>
#include <vector>

#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/ChartScale.h"
#include "CorvaneUI/Charts/ChartSeries.h"

namespace corvane {

// The texts of a chart: the caption of its time span and its spoken summary.
namespace ChartCaption {

// "last 45s", "last 5 min", "last 1.5h", "last 24h"; "no history" for a span that
// is not positive. An infinite span has nothing sensible to count, so it reads
// "no history" too.
std::string window(double seconds);

// Per series its current value, and with three samples or more its average and
// range; then the span and a note on the scale. Values in each series' format.
std::string accessibilitySummary(const std::vector<ChartSeries>& series, const ChartScale& scale,
                                 const MetricFormatter& formatter);

}  // namespace ChartCaption

}  // namespace corvane
