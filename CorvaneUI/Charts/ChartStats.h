#pragma once

#include <cstdint>
#include <optional>

#include "CorvaneKit/History/SampleRing.h"

namespace corvane {

// Summary statistics of one sample ring, computed in one pass over its storage.
struct ChartStats {
    int64_t count = 0;
    double minimum = 0;  // 0 when empty
    double maximum = 0;  // 0 when empty
    double average = 0;  // 0 when empty
    std::optional<double> last;  // the newest sample; none when empty

    ChartStats() = default;
    explicit ChartStats(const SampleRing& samples);

    // At least three samples: enough to speak of a trend.
    bool supportsTrend() const { return count > 2; }
    bool isEmpty() const { return count == 0; }

    bool operator==(const ChartStats&) const = default;
};

}  // namespace corvane
