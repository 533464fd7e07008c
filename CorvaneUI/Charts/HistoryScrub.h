#pragma once

#include <optional>

#include "CorvaneUI/Charts/BandColumn.h"

namespace corvane {

// The column under the pointer while it hovers over a history chart.
struct HistoryScrub {
    double fraction = 1;  // the column's position across the plot: 0 left, 1 right
    std::optional<BandColumn> column;     // the primary plot's column; absent without data
    std::optional<BandColumn> secondary;  // the secondary plot's column at the same index
    std::optional<BandColumn> shade;      // the shading plot's column at the same index

    bool operator==(const HistoryScrub&) const = default;
};

}  // namespace corvane
