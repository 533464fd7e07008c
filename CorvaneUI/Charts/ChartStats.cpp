/*
 * Walks a ring's two storage runs, older then newer, in a single pass. It records the count,
 * lowest and highest value, mean and newest sample.
 */
#include "CorvaneUI/Charts/ChartStats.h"

#include <limits>
#include <span>

namespace corvane {

ChartStats::ChartStats(const SampleRing& samples) {
    count = samples.count();
    // An empty ring keeps the defaults: zero statistics and no `last`.
    if (count == 0) return;
    samples.withUnsafeRuns([this](std::span<const float> older, std::span<const float> newer) {
        float lo = std::numeric_limits<float>::max();
        float hi = -std::numeric_limits<float>::max();
        double sum = 0;
        for (const auto run : {older, newer}) {
            for (const float x : run) {
                if (x < lo) lo = x;
                if (hi <= x) hi = x;
                sum += static_cast<double>(x);
            }
        }
        minimum = lo;
        maximum = hi;
        average = sum / static_cast<double>(count);
        // With a nonzero count, an empty newer run means every sample sits in the older run, so
        // its last element is the newest.
        last = static_cast<double>(newer.empty() ? older.back() : newer.back());
    });
}

}  // namespace corvane
