#pragma once

#include <optional>

#include "CorvaneKit/History/SeriesKey.h"

namespace corvane {

// The fixed top of a series' value scale where one exists: 1 for the series
// recorded as fractions of one, 100 for the battery percentage, none for the
// series whose scale is derived from the data.
std::optional<double> naturalUpperBound(SeriesKey key);

}  // namespace corvane
