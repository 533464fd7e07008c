#pragma once

#include <optional>
#include <string>

#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/ChartScale.h"
#include "CorvaneUI/Charts/ChartValueFormat.h"
#include "CorvaneUI/Charts/HistoryRange.h"
#include "CorvaneUI/Charts/HistoryTrack.h"

namespace corvane {

// Everything one render of a history chart needs, resolved once: the range shown,
// the time span and end of the axis, the value scale and format, and the tracks.
struct HistoryWindow {
    HistoryRange range = HistoryRange::recent;
    double span = 0;  // seconds covered by the time axis
    Date end;         // the time at the plot's right edge
    ChartScale scale;
    ChartValueFormat format;  // the primary series' format, used for every value
    HistoryTrack primary;
    std::optional<HistoryTrack> secondary;
    std::optional<HistoryTrack> shade;

    std::string string(double value, const MetricFormatter& formatter) const { return format.string(value, formatter); }

    bool operator==(const HistoryWindow&) const = default;
};

}  // namespace corvane
