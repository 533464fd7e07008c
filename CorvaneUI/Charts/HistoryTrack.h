#pragma once

#include <optional>
#include <string>

#include "CorvaneKit/History/MinuteSeries.h"
#include "CorvaneUI/Charts/ChartSeries.h"

namespace corvane {

// One series of a history chart's window: its statistics over the range shown and
// the data the plots are built from.
struct HistoryTrack {
    bool isEmpty = true;         // no sample (recent) or no sampled minute (day)
    bool supportsTrend = false;  // more than two samples or sampled minutes
    double minimum = 0;
    double average = 0;
    double maximum = 0;
    std::optional<double> last;
    double collectedSpan = 0;  // seconds of data actually collected
    std::optional<std::string> peakNote;  // the name noted at the highest minute (day only)
    ChartSeries recent;  // the series over the short history
    std::optional<MinuteSeries> minutes;  // present in the day range only

    // The recent range: everything from the short-history series.
    explicit HistoryTrack(ChartSeries recent);
    // The day range: statistics from the minutes; the short-history series kept beside.
    HistoryTrack(MinuteSeries minutes, ChartSeries recent);

    bool operator==(const HistoryTrack&) const = default;
};

}  // namespace corvane
